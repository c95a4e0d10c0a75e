/*
 * Converts a listing of ignored files to and from JSON through one field list, which keeps the
 * keys the same in both directions.
 */
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitIgnoredFilesFields = [](auto& v, auto& field) {
    field("from", v.from);
    field("files", v.files);
    field("more", v.more);
};

}  // namespace

void to_json(nlohmann::json& j, const GitIgnoredFiles& v) { encodeRecord(j, v, kGitIgnoredFilesFields); }
void from_json(const nlohmann::json& j, GitIgnoredFiles& v) {
    decodeRecord(j, v, kGitIgnoredFilesFields, "GitIgnoredFiles");
}

}  // namespace tolvan
