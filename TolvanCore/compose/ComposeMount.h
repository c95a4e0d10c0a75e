#pragma once
// One bind mount of a compose service. Plain value.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ComposeMount {
    std::string source;  // absolute, normalised host path
    std::string target;  // inside the container, as written
    bool readOnly = false;

    bool operator==(const ComposeMount&) const = default;
};

void to_json(nlohmann::json& j, const ComposeMount& v);
void from_json(const nlohmann::json& j, ComposeMount& v);

}  // namespace tolvan
