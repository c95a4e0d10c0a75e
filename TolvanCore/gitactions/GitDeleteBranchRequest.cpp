/*
 * Converts a branch deletion request to and from JSON; the name is carried as given, and `force`
 * is only passed along here.
 */
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitDeleteBranchRequestFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("force", v.force);
};

}  // namespace

void to_json(nlohmann::json& j, const GitDeleteBranchRequest& v) { encodeRecord(j, v, kGitDeleteBranchRequestFields); }
void from_json(const nlohmann::json& j, GitDeleteBranchRequest& v) {
    decodeRecord(j, v, kGitDeleteBranchRequestFields, "GitDeleteBranchRequest");
}

}  // namespace tolvan
