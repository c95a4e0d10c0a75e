/*
 * Maps a language pack row to and from JSON with one field list shared by both directions.
 * Renaming a key here changes writing and reading together, so the other end of the wire must
 * change with it.
 */
#include "TolvanCore/symbols/LanguagePackInfo.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kLanguagePackInfoFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("extensions", v.extensions);
    field("version", v.version);
    field("size", v.size);
    field("installed", v.installed);
    field("bundle", v.bundle);
    field("error", v.error);
};

}  // namespace

void to_json(nlohmann::json& j, const LanguagePackInfo& v) { encodeRecord(j, v, kLanguagePackInfoFields); }
void from_json(const nlohmann::json& j, LanguagePackInfo& v) {
    decodeRecord(j, v, kLanguagePackInfoFields, "LanguagePackInfo");
}

}  // namespace tolvan
