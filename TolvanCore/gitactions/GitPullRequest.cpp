/*
 * Passes the pull mode to and from JSON under the key "mode"; the value's text comes from
 * GitPullMode's own table.
 */
#include "TolvanCore/gitactions/GitPullRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitPullRequestFields = [](auto& v, auto& field) { field("mode", v.mode); };

}  // namespace

void to_json(nlohmann::json& j, const GitPullRequest& v) { encodeRecord(j, v, kGitPullRequestFields); }
void from_json(const nlohmann::json& j, GitPullRequest& v) {
    decodeRecord(j, v, kGitPullRequestFields, "GitPullRequest");
}

}  // namespace tolvan
