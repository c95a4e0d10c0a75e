/*
 * Maps a stored symbol to and from JSON through one generic field list, run on a const value when
 * writing and a mutable one when reading; a member left out of it is lost on a round trip.
 */
#include "TolvanCore/symbols/SourceSymbol.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSourceSymbolFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("kind", v.kind);
    field("line", v.line);
    field("column", v.column);
    field("container", v.container);
    field("signature", v.signature);
    field("parent", v.parent);
};

}  // namespace

void to_json(nlohmann::json& j, const SourceSymbol& v) { encodeRecord(j, v, kSourceSymbolFields); }
void from_json(const nlohmann::json& j, SourceSymbol& v) { decodeRecord(j, v, kSourceSymbolFields, "SourceSymbol"); }

}  // namespace tolvan
