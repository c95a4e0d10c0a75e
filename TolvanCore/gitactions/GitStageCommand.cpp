/*
 * Holds the wire text of the stage commands in one table for the name lookup and for JSON in both
 * directions.
 */
#include "TolvanCore/gitactions/GitStageCommand.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Editing a string here changes wireName and the JSON form together.
constexpr EnumName<GitStageCommand> kGitStageCommandNames[] = {
    {GitStageCommand::Stage, "stage"},
    {GitStageCommand::Unstage, "unstage"},
    {GitStageCommand::Discard, "discard"},
};

}  // namespace

std::string_view wireName(GitStageCommand v) { return enumToName(v, kGitStageCommandNames); }

void to_json(nlohmann::json& j, const GitStageCommand& v) { encodeEnum(j, v, kGitStageCommandNames); }
void from_json(const nlohmann::json& j, GitStageCommand& v) { decodeEnum(j, v, kGitStageCommandNames); }

}  // namespace tolvan
