/*
 * Carries a read file to and from JSON through one field list, shared by both directions.
 */
#include "TolvanCore/files/FileContent.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// kMaxBytes has no key: a reader learns that the limit was passed from tooLarge, not by comparing
// size.
constexpr auto kFileContentFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("path", v.path);
    field("text", v.text);
    field("binary", v.binary);
    field("tooLarge", v.tooLarge);
    field("size", v.size);
    field("modified", v.modified);
    field("etag", v.etag);
    field("gitignored", v.gitignored);
};

}  // namespace

void to_json(nlohmann::json& j, const FileContent& v) { encodeRecord(j, v, kFileContentFields); }
void from_json(const nlohmann::json& j, FileContent& v) { decodeRecord(j, v, kFileContentFields, "FileContent"); }

}  // namespace tolvan
