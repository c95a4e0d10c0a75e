#include "TolvanCore/gitactions/GitPullMode.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitPullMode> kNames[] = {
    {GitPullMode::FfOnly, "ffOnly"},
    {GitPullMode::Rebase, "rebase"},
    {GitPullMode::Merge, "merge"},
};

}  // namespace

std::string_view wireName(GitPullMode v) { return enumToName(v, kNames); }

void to_json(nlohmann::json& j, const GitPullMode& v) { encodeEnum(j, v, kNames); }
void from_json(const nlohmann::json& j, GitPullMode& v) { decodeEnum(j, v, kNames); }

}  // namespace tolvan
