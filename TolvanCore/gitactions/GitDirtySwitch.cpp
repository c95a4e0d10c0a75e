/*
 * Maps each way of handling uncommitted changes to its wire text and back through one table,
 * shared by wireName and the JSON conversions.
 */
#include "TolvanCore/gitactions/GitDirtySwitch.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitDirtySwitch> kGitDirtySwitchNames[] = {
    {GitDirtySwitch::Refuse, "refuse"},
    {GitDirtySwitch::Stash, "stash"},
    {GitDirtySwitch::Carry, "carry"},
};

}  // namespace

std::string_view wireName(GitDirtySwitch v) { return enumToName(v, kGitDirtySwitchNames); }

void to_json(nlohmann::json& j, const GitDirtySwitch& v) { encodeEnum(j, v, kGitDirtySwitchNames); }
// No fallback case is passed, unlike the tolerant reading of AgentSignal::State.
void from_json(const nlohmann::json& j, GitDirtySwitch& v) { decodeEnum(j, v, kGitDirtySwitchNames); }

}  // namespace tolvan
