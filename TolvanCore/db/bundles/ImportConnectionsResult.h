#pragma once
// What an import did, by connection id in bundle order, and how many of the
// added and updated connections came with a password.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ImportConnectionsResult {
    std::vector<std::string> added;
    std::vector<std::string> updated;
    std::vector<std::string> skipped;
    std::int64_t passwords = 0;
    bool operator==(const ImportConnectionsResult&) const = default;
};

void to_json(nlohmann::json& j, const ImportConnectionsResult& v);
void from_json(const nlohmann::json& j, ImportConnectionsResult& v);

}  // namespace tolvan
