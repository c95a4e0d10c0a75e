/*
 * Maps a conflict side to its wire name and back through one table. Decoding passes no fallback
 * case, unlike that of the conflict kinds, where an unknown text reads as a default.
 */
#include "TolvanCore/git/status/GitConflictSide.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitConflictSide> kGitConflictSideNames[] = {
    {GitConflictSide::Ours, "ours"},
    {GitConflictSide::Theirs, "theirs"},
};

}  // namespace

std::string_view wireName(GitConflictSide v) { return enumToName(v, kGitConflictSideNames); }

void to_json(nlohmann::json& j, const GitConflictSide& v) { encodeEnum(j, v, kGitConflictSideNames); }
void from_json(const nlohmann::json& j, GitConflictSide& v) { decodeEnum(j, v, kGitConflictSideNames); }

}  // namespace tolvan
