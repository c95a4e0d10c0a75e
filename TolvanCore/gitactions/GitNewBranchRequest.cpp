/*
 * Converts a new-branch request to and from JSON; both directions use the same field list, so a
 * member left out of it is neither written nor read.
 */
#include "TolvanCore/gitactions/GitNewBranchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitNewBranchRequestFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("from", v.from);
    field("switchTo", v.switchTo);
};

}  // namespace

void to_json(nlohmann::json& j, const GitNewBranchRequest& v) { encodeRecord(j, v, kGitNewBranchRequestFields); }
void from_json(const nlohmann::json& j, GitNewBranchRequest& v) {
    decodeRecord(j, v, kGitNewBranchRequestFields, "GitNewBranchRequest");
}

}  // namespace tolvan
