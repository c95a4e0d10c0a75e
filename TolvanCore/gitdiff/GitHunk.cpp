/*
 * Names a hunk's JSON fields once and passes that list to both conversions, so a field added to it
 * is written and read alike.
 */
#include "TolvanCore/gitdiff/GitHunk.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitHunkFields = [](auto& v, auto& field) {
    field("header", v.header);
    field("oldStart", v.oldStart);
    field("oldCount", v.oldCount);
    field("newStart", v.newStart);
    field("newCount", v.newCount);
    field("lines", v.lines);
};

}  // namespace

void to_json(nlohmann::json& j, const GitHunk& v) { encodeRecord(j, v, kGitHunkFields); }
void from_json(const nlohmann::json& j, GitHunk& v) { decodeRecord(j, v, kGitHunkFields, "GitHunk"); }

}  // namespace tolvan
