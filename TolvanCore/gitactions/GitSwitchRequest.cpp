/*
 * Maps a switch body to and from JSON through one shared list.
 */
#include "TolvanCore/gitactions/GitSwitchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitSwitchRequestFields = [](auto& v, auto& field) {
    field("branch", v.branch);
    field("dirty", v.dirty);
    // This and `detach` are optional booleans, so a flag left unset stays distinct from one set to
    // false.
    field("leaveCommits", v.leaveCommits);
    field("detach", v.detach);
};

}  // namespace

void to_json(nlohmann::json& j, const GitSwitchRequest& v) { encodeRecord(j, v, kGitSwitchRequestFields); }
void from_json(const nlohmann::json& j, GitSwitchRequest& v) {
    decodeRecord(j, v, kGitSwitchRequestFields, "GitSwitchRequest");
}

}  // namespace tolvan
