#include "TolvanCore/gitactions/GitStageCommand.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitStageCommand> kNames[] = {
    {GitStageCommand::Stage, "stage"},
    {GitStageCommand::Unstage, "unstage"},
    {GitStageCommand::Discard, "discard"},
};

}  // namespace

std::string_view wireName(GitStageCommand v) { return enumToName(v, kNames); }

void to_json(nlohmann::json& j, const GitStageCommand& v) { encodeEnum(j, v, kNames); }
void from_json(const nlohmann::json& j, GitStageCommand& v) { decodeEnum(j, v, kNames); }

}  // namespace tolvan
