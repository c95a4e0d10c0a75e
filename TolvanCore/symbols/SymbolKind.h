#pragma once
// The kind of a declared symbol. Wire-tolerant: an unknown kind text reads as
// Type, so answers of a newer box with more kinds still decode.

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class SymbolKind { Class, Interface, Trait, Enum, Function, Method, Property, Constant, Type };

inline constexpr SymbolKind kAllSymbolKinds[] = {
    SymbolKind::Class,  SymbolKind::Interface, SymbolKind::Trait,    SymbolKind::Enum, SymbolKind::Function,
    SymbolKind::Method, SymbolKind::Property,  SymbolKind::Constant, SymbolKind::Type,
};

// Class, interface, trait and enum: the kinds that have a parent and that
// count as a file's types when hits are ranked.
constexpr bool isType(SymbolKind kind) {
    return kind == SymbolKind::Class || kind == SymbolKind::Interface || kind == SymbolKind::Trait ||
           kind == SymbolKind::Enum;
}

void to_json(nlohmann::json& j, SymbolKind v);
void from_json(const nlohmann::json& j, SymbolKind& v);

}  // namespace tolvan
