#pragma once
// Where a definition lookup starts: the file holding the reference, how the
// name is reached, the word in front of the member operator and the position.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

// Not wire-tolerant: an unknown access would change what the lookup means,
// so it fails to decode.
enum class SymbolAccess {
    Instance,  // a member reached through an object
    Static,    // a member reached through a type or a type keyword
    New,       // a name after `new`
    Plain,     // a bare name
};

struct SymbolContext {
    using Access = SymbolAccess;

    std::optional<std::string> path;
    Access access = Access::Plain;
    std::optional<std::string> receiver;  // this, self, static, parent, super, a type or a variable name
    std::optional<std::int64_t> line;
    std::optional<std::int64_t> column;

    bool operator==(const SymbolContext&) const = default;
};

void to_json(nlohmann::json& j, SymbolAccess v);
void from_json(const nlohmann::json& j, SymbolAccess& v);
void to_json(nlohmann::json& j, const SymbolContext& v);
void from_json(const nlohmann::json& j, SymbolContext& v);

}  // namespace tolvan
