#include "TolvanCore/gitactions/GitStashAction.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitStashAction> kNames[] = {
    {GitStashAction::Apply, "apply"},
    {GitStashAction::Pop, "pop"},
    {GitStashAction::Drop, "drop"},
};

}  // namespace

std::string_view wireName(GitStashAction v) { return enumToName(v, kNames); }

void to_json(nlohmann::json& j, const GitStashAction& v) { encodeEnum(j, v, kNames); }
void from_json(const nlohmann::json& j, GitStashAction& v) { decodeEnum(j, v, kNames); }

}  // namespace tolvan
