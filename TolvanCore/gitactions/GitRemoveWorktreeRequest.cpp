/*
 * Converts a worktree removal body to and from JSON. The push body has the same key, but each type
 * keeps its own list, so either can change alone.
 */
#include "TolvanCore/gitactions/GitRemoveWorktreeRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitRemoveWorktreeRequestFields = [](auto& v, auto& field) { field("force", v.force); };

}  // namespace

void to_json(nlohmann::json& j, const GitRemoveWorktreeRequest& v) {
    encodeRecord(j, v, kGitRemoveWorktreeRequestFields);
}
void from_json(const nlohmann::json& j, GitRemoveWorktreeRequest& v) {
    decodeRecord(j, v, kGitRemoveWorktreeRequestFields, "GitRemoveWorktreeRequest");
}

}  // namespace tolvan
