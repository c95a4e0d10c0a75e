/*
 * Converts a FileHit to and from JSON through one shared field list, so both directions use the
 * same keys and members.
 */
#include "TolvanCore/files/FileHit.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFileHitFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("path", v.path);
};

}  // namespace

void to_json(nlohmann::json& j, const FileHit& v) { encodeRecord(j, v, kFileHitFields); }
void from_json(const nlohmann::json& j, FileHit& v) { decodeRecord(j, v, kFileHitFields, "FileHit"); }

}  // namespace tolvan
