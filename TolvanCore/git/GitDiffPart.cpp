/*
 * Ties each GitDiffPart value to its wire word in one table, which wireName and both JSON
 * conversions share; decodeEnum is given no fallback value here.
 */
#include "TolvanCore/git/GitDiffPart.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitDiffPart> kNames[] = {
    {GitDiffPart::Files, "files"},
    {GitDiffPart::Commits, "commits"},
};

}  // namespace

std::string_view wireName(GitDiffPart v) { return enumToName(v, kNames); }

void to_json(nlohmann::json& j, const GitDiffPart& v) { encodeEnum(j, v, kNames); }
void from_json(const nlohmann::json& j, GitDiffPart& v) { decodeEnum(j, v, kNames); }

}  // namespace tolvan
