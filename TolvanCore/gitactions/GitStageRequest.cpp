/*
 * Maps a stage body to and from JSON by one field list.
 */
#include "TolvanCore/gitactions/GitStageRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitStageRequestFields = [](auto& v, auto& field) {
    // Travels as text, so Unstage becomes "unstage" and reordering the enumerators does not alter
    // the wire.
    field("command", v.command);
    field("paths", v.paths);
    field("hunk", v.hunk);
};

}  // namespace

void to_json(nlohmann::json& j, const GitStageRequest& v) { encodeRecord(j, v, kGitStageRequestFields); }
void from_json(const nlohmann::json& j, GitStageRequest& v) {
    decodeRecord(j, v, kGitStageRequestFields, "GitStageRequest");
}

}  // namespace tolvan
