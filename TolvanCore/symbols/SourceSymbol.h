#pragma once
// One symbol of a file as the symbol index stores it.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/symbols/SymbolKind.h"

namespace tolvan {

struct SourceSymbol {
    std::string name;
    SymbolKind kind = SymbolKind::Function;
    std::int64_t line = 0;                 // 1-based line of the name
    std::int64_t column = 0;               // 0-based, UTF-16 units from the line start
    std::optional<std::string> container;  // the enclosing type
    std::string signature;                 // the declaration's line from the symbol on, trimmed and cut
    std::optional<std::string> parent;     // for a type kind: the bare name of its first super type

    bool operator==(const SourceSymbol&) const = default;
};

void to_json(nlohmann::json& j, const SourceSymbol& v);
void from_json(const nlohmann::json& j, SourceSymbol& v);

}  // namespace tolvan
