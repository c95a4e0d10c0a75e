/*
 * Maps one blame run to and from JSON, commit details and line range together.
 */
#include "TolvanCore/gitdiff/GitBlameRun.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitBlameRunFields = [](auto& v, auto& field) {
    field("hash", v.hash);
    field("shortHash", v.shortHash);
    field("author", v.author);
    field("date", v.date);
    field("summary", v.summary);
    field("start", v.start);
    field("count", v.count);
};

}  // namespace

void to_json(nlohmann::json& j, const GitBlameRun& v) { encodeRecord(j, v, kGitBlameRunFields); }
void from_json(const nlohmann::json& j, GitBlameRun& v) { decodeRecord(j, v, kGitBlameRunFields, "GitBlameRun"); }

}  // namespace tolvan
