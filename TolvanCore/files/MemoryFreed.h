#pragma once
// The answer of free memory: what was released.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct MemoryFreed {
    std::vector<std::string> unloaded;  // roots whose in-memory indexes were dropped
    std::vector<std::string> grammars;  // grammars released
    std::int64_t parsers = 0;
    std::int64_t indexBytes = 0;
    std::optional<std::int64_t> before;  // process footprint
    std::optional<std::int64_t> after;

    bool operator==(const MemoryFreed&) const = default;
};

void to_json(nlohmann::json& j, const MemoryFreed& v);
void from_json(const nlohmann::json& j, MemoryFreed& v);

}  // namespace tolvan
