#pragma once
// One symbol in an answer of the box: a SourceSymbol with the root and file
// it was found in (its parent is not carried).

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/symbols/SymbolKind.h"

namespace tolvan {

struct SourceSymbol;

struct SymbolHit {
    std::string root;
    std::string path;  // within the root, as the symbol index keys it
    std::string name;
    SymbolKind kind = SymbolKind::Function;
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::optional<std::string> container;
    std::string signature;

    static SymbolHit make(std::string root, std::string path, const SourceSymbol& symbol);

    bool operator==(const SymbolHit&) const = default;
};

void to_json(nlohmann::json& j, const SymbolHit& v);
void from_json(const nlohmann::json& j, SymbolHit& v);

}  // namespace tolvan
