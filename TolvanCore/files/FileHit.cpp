#include "TolvanCore/files/FileHit.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("path", v.path);
};

}  // namespace

void to_json(nlohmann::json& j, const FileHit& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, FileHit& v) { decodeRecord(j, v, kFields, "FileHit"); }

}  // namespace tolvan
