/*
 * Both JSON directions of a FileRoot walk the one list below, so a member left out of it is
 * neither written nor read.
 */
#include "TolvanCore/files/FileRoot.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFileRootFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("path", v.path);
    field("isRepo", v.isRepo);
};

}  // namespace

void to_json(nlohmann::json& j, const FileRoot& v) { encodeRecord(j, v, kFileRootFields); }
void from_json(const nlohmann::json& j, FileRoot& v) { decodeRecord(j, v, kFileRootFields, "FileRoot"); }

}  // namespace tolvan
