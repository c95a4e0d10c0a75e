#include "TolvanCore/gitactions/GitOperationAction.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitOperationAction> kNames[] = {
    {GitOperationAction::Continue, "continue"},
    {GitOperationAction::Abort, "abort"},
    {GitOperationAction::Skip, "skip"},
};

}  // namespace

std::string_view wireName(GitOperationAction v) { return enumToName(v, kNames); }

void to_json(nlohmann::json& j, const GitOperationAction& v) { encodeEnum(j, v, kNames); }
void from_json(const nlohmann::json& j, GitOperationAction& v) { decodeEnum(j, v, kNames); }

}  // namespace tolvan
