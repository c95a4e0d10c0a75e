/*
 * Turns symbol kinds into wire text and back through one table, which both directions read.
 */
#include "TolvanCore/symbols/SymbolKind.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<SymbolKind> kSymbolKindNames[] = {
    {SymbolKind::Class, "class"},       {SymbolKind::Interface, "interface"}, {SymbolKind::Trait, "trait"},
    {SymbolKind::Enum, "enum"},         {SymbolKind::Function, "function"},   {SymbolKind::Method, "method"},
    {SymbolKind::Property, "property"}, {SymbolKind::Constant, "constant"},   {SymbolKind::Type, "type"},
};

}  // namespace

void to_json(nlohmann::json& j, SymbolKind v) { encodeEnum(j, v, kSymbolKindNames); }
// Reading loses an unknown text for good: "macro" would become Type, and writing that value again
// gives "type".
void from_json(const nlohmann::json& j, SymbolKind& v) { decodeTolerantEnum(j, v, kSymbolKindNames, SymbolKind::Type); }

}  // namespace tolvan
