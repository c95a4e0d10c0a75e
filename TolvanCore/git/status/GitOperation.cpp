/*
 * Maps a stopped operation to its wire name and back, and to the word git uses on its command
 * line.
 */
#include "TolvanCore/git/status/GitOperation.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitOperation> kGitOperationNames[] = {
    {GitOperation::Merge, "merge"},
    {GitOperation::Rebase, "rebase"},
    {GitOperation::CherryPick, "cherryPick"},
    {GitOperation::Revert, "revert"},
};

}  // namespace

std::string_view wireName(GitOperation v) { return enumToName(v, kGitOperationNames); }

std::string_view commandWord(GitOperation v) {
    // Only CherryPick is spelled differently, "cherryPick" on the wire and "cherry-pick" for git;
    // the other words come from the wire table.
    return v == GitOperation::CherryPick ? "cherry-pick" : enumToName(v, kGitOperationNames);
}

void to_json(nlohmann::json& j, const GitOperation& v) { encodeEnum(j, v, kGitOperationNames); }
void from_json(const nlohmann::json& j, GitOperation& v) { decodeEnum(j, v, kGitOperationNames); }

}  // namespace tolvan
