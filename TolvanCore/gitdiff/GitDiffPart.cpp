/*
 * Links the halves of a diff summary to their wire text; one table serves wireName and both JSON
 * functions, so an edited string changes them together.
 */
#include "TolvanCore/gitdiff/GitDiffPart.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitDiffPart> kGitDiffPartNames[] = {
    {GitDiffPart::Files, "files"},
    {GitDiffPart::Commits, "commits"},
};

}  // namespace

std::string_view wireName(GitDiffPart v) { return enumToName(v, kGitDiffPartNames); }

void to_json(nlohmann::json& j, const GitDiffPart& v) { encodeEnum(j, v, kGitDiffPartNames); }
void from_json(const nlohmann::json& j, GitDiffPart& v) { decodeEnum(j, v, kGitDiffPartNames); }

}  // namespace tolvan
