#pragma once
// The answer to a connection test: whether it logged in, the server's version
// when learned, the failure's text otherwise, and how long it took.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ConnectionTest {
    bool ok = false;
    std::optional<std::string> serverVersion;
    std::optional<std::string> error;
    std::int64_t durationMs = 0;
    bool operator==(const ConnectionTest&) const = default;
};

void to_json(nlohmann::json& j, const ConnectionTest& v);
void from_json(const nlohmann::json& j, ConnectionTest& v);

}  // namespace tolvan
