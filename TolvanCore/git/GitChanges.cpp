/*
 * Codes the change feed's answer as JSON; the counter and the repository list travel in one
 * record, so a reader gets both together.
 */
#include "TolvanCore/git/GitChanges.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitChangesFields = [](auto& v, auto& field) {
    field("generation", v.generation);
    field("repos", v.repos);
};

}  // namespace

void to_json(nlohmann::json& j, const GitChanges& v) { encodeRecord(j, v, kGitChangesFields); }
void from_json(const nlohmann::json& j, GitChanges& v) { decodeRecord(j, v, kGitChangesFields, "GitChanges"); }

}  // namespace tolvan
