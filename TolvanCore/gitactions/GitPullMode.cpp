/*
 * Gives each pull mode its wire text; wireName and the JSON functions share the table, so they
 * agree on the spelling.
 */
#include "TolvanCore/gitactions/GitPullMode.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The text is camel case: FfOnly travels as "ffOnly".
constexpr EnumName<GitPullMode> kGitPullModeNames[] = {
    {GitPullMode::FfOnly, "ffOnly"},
    {GitPullMode::Rebase, "rebase"},
    {GitPullMode::Merge, "merge"},
};

}  // namespace

std::string_view wireName(GitPullMode v) { return enumToName(v, kGitPullModeNames); }

void to_json(nlohmann::json& j, const GitPullMode& v) { encodeEnum(j, v, kGitPullModeNames); }
void from_json(const nlohmann::json& j, GitPullMode& v) { decodeEnum(j, v, kGitPullModeNames); }

}  // namespace tolvan
