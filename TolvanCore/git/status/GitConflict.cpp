/*
 * Carries a conflicted file, with its three texts, two labels and binary flag, to and from JSON.
 * Both directions walk one field list, so a field missing from it would be lost both ways.
 */
#include "TolvanCore/git/status/GitConflict.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitConflictFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("base", v.base);
    field("ours", v.ours);
    field("theirs", v.theirs);
    field("oursLabel", v.oursLabel);
    field("theirsLabel", v.theirsLabel);
    field("binary", v.binary);
};

}  // namespace

void to_json(nlohmann::json& j, const GitConflict& v) { encodeRecord(j, v, kGitConflictFields); }
void from_json(const nlohmann::json& j, GitConflict& v) { decodeRecord(j, v, kGitConflictFields, "GitConflict"); }

}  // namespace tolvan
