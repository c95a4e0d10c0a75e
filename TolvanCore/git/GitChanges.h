#pragma once
// The answer of the change feed's long poll: the change counter to pass back
// as the next cursor, and the repositories that changed. Plain value.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitChanges {
    std::int64_t generation = 0;
    std::vector<std::string> repos;

    bool operator==(const GitChanges&) const = default;
};

void to_json(nlohmann::json& j, const GitChanges& v);
void from_json(const nlohmann::json& j, GitChanges& v);

}  // namespace tolvan
