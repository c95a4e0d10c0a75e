/*
 * Builds a symbol hit from an indexed symbol and maps hits to and from JSON through one field list
 * used in both directions.
 */
#include "TolvanCore/symbols/SymbolHit.h"

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/symbols/SourceSymbol.h"

namespace tolvan {
namespace {

constexpr auto kSymbolHitFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("path", v.path);
    field("name", v.name);
    field("kind", v.kind);
    field("line", v.line);
    field("column", v.column);
    field("container", v.container);
    field("signature", v.signature);
};

}  // namespace

// Fills the struct by position, so the values must follow the member order of SymbolHit. Root and
// path are moved in, while the symbol is left unchanged and its texts are copied.
SymbolHit SymbolHit::make(std::string root, std::string path, const SourceSymbol& symbol) {
    return SymbolHit{std::move(root), std::move(path), symbol.name,      symbol.kind,
                     symbol.line,     symbol.column,   symbol.container, symbol.signature};
}

void to_json(nlohmann::json& j, const SymbolHit& v) { encodeRecord(j, v, kSymbolHitFields); }
void from_json(const nlohmann::json& j, SymbolHit& v) { decodeRecord(j, v, kSymbolHitFields, "SymbolHit"); }

}  // namespace tolvan
