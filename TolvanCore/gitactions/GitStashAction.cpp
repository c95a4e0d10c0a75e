/*
 * Pairs each stash action with its wire text, in one table behind wireName and both JSON
 * functions.
 */
#include "TolvanCore/gitactions/GitStashAction.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Renaming an enumerator leaves the wire unchanged; editing its string does not.
constexpr EnumName<GitStashAction> kGitStashActionNames[] = {
    {GitStashAction::Apply, "apply"},
    {GitStashAction::Pop, "pop"},
    {GitStashAction::Drop, "drop"},
};

}  // namespace

std::string_view wireName(GitStashAction v) { return enumToName(v, kGitStashActionNames); }

void to_json(nlohmann::json& j, const GitStashAction& v) { encodeEnum(j, v, kGitStashActionNames); }
void from_json(const nlohmann::json& j, GitStashAction& v) { decodeEnum(j, v, kGitStashActionNames); }

}  // namespace tolvan
