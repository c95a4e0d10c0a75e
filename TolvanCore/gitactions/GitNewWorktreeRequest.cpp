/*
 * Encodes and decodes a new-worktree request through a shared field list.
 */
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The strings are the JSON keys: renaming a member leaves the wire format alone, renaming its
// string changes it.
constexpr auto kGitNewWorktreeRequestFields = [](auto& v, auto& field) {
    field("branch", v.branch);
    field("newBranch", v.newBranch);
    field("from", v.from);
};

}  // namespace

void to_json(nlohmann::json& j, const GitNewWorktreeRequest& v) { encodeRecord(j, v, kGitNewWorktreeRequestFields); }
void from_json(const nlohmann::json& j, GitNewWorktreeRequest& v) {
    decodeRecord(j, v, kGitNewWorktreeRequestFields, "GitNewWorktreeRequest");
}

}  // namespace tolvan
