#pragma once
// The body of a definition lookup by name.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/symbols/SymbolContext.h"

namespace tolvan {

struct SymbolDefinitionsRequest {
    std::string name;       // a leading "$" is ignored by the lookup
    SymbolContext context;  // missing: no path, no receiver, no position, plain access

    bool operator==(const SymbolDefinitionsRequest&) const = default;
};

void to_json(nlohmann::json& j, const SymbolDefinitionsRequest& v);
void from_json(const nlohmann::json& j, SymbolDefinitionsRequest& v);

}  // namespace tolvan
