#pragma once
// One published port of a compose service. Plain value.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ComposePort {
    std::optional<std::string> host;  // none: every address
    std::int64_t published = 0;       // on the host
    std::int64_t target = 0;          // in the container
    std::string proto = "tcp";

    bool operator==(const ComposePort&) const = default;
};

void to_json(nlohmann::json& j, const ComposePort& v);
void from_json(const nlohmann::json& j, ComposePort& v);

}  // namespace tolvan
