/*
 * Reads and writes the branch to update under the one key "branch", with a single list so that
 * encoding and decoding keep the same key.
 */
#include "TolvanCore/gitactions/GitUpdateBranchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitUpdateBranchRequestFields = [](auto& v, auto& field) { field("branch", v.branch); };

}  // namespace

void to_json(nlohmann::json& j, const GitUpdateBranchRequest& v) { encodeRecord(j, v, kGitUpdateBranchRequestFields); }
void from_json(const nlohmann::json& j, GitUpdateBranchRequest& v) {
    decodeRecord(j, v, kGitUpdateBranchRequestFields, "GitUpdateBranchRequest");
}

}  // namespace tolvan
