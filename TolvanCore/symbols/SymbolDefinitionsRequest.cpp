/*
 * Maps a definition lookup body to and from JSON with one field list for both directions. The
 * context is marked as defaulted, so a body with just a name still reads as a lookup.
 */
#include "TolvanCore/symbols/SymbolDefinitionsRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSymbolDefinitionsRequestFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("context", v.context, kDefaulted);
};

}  // namespace

void to_json(nlohmann::json& j, const SymbolDefinitionsRequest& v) {
    encodeRecord(j, v, kSymbolDefinitionsRequestFields);
}
void from_json(const nlohmann::json& j, SymbolDefinitionsRequest& v) {
    decodeRecord(j, v, kSymbolDefinitionsRequestFields, "SymbolDefinitionsRequest");
}

}  // namespace tolvan
