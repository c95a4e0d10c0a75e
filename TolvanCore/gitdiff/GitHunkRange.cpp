/*
 * Maps a hunk's four range numbers to JSON and back through one shared field list, so the written
 * and the read names cannot drift apart.
 */
#include "TolvanCore/gitdiff/GitHunkRange.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitHunkRangeFields = [](auto& v, auto& field) {
    field("oldStart", v.oldStart);
    field("oldCount", v.oldCount);
    field("newStart", v.newStart);
    field("newCount", v.newCount);
};

}  // namespace

void to_json(nlohmann::json& j, const GitHunkRange& v) { encodeRecord(j, v, kGitHunkRangeFields); }
void from_json(const nlohmann::json& j, GitHunkRange& v) { decodeRecord(j, v, kGitHunkRangeFields, "GitHunkRange"); }

}  // namespace tolvan
