#include "TolvanCore/symbols/LanguagePackInfo.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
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

void to_json(nlohmann::json& j, const LanguagePackInfo& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, LanguagePackInfo& v) { decodeRecord(j, v, kFields, "LanguagePackInfo"); }

}  // namespace tolvan
