/*
 * Maps a file's text and its details to and from JSON.
 */
#include "TolvanCore/gitdiff/GitFileContent.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitFileContentFields = [](auto& v, auto& field) {
    field("ref", v.ref);
    field("path", v.path);
    // Optional, so the empty text of an empty file stays distinct from having no text at all.
    field("text", v.text);
    field("size", v.size);
    field("truncated", v.truncated);
};

}  // namespace

void to_json(nlohmann::json& j, const GitFileContent& v) { encodeRecord(j, v, kGitFileContentFields); }
void from_json(const nlohmann::json& j, GitFileContent& v) {
    decodeRecord(j, v, kGitFileContentFields, "GitFileContent");
}

}  // namespace tolvan
