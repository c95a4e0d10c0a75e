#include "TolvanCore/files/FileContent.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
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

void to_json(nlohmann::json& j, const FileContent& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, FileContent& v) { decodeRecord(j, v, kFields, "FileContent"); }

}  // namespace tolvan
