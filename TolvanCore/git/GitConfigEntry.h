#pragma once
// One entry of git's configuration: where it is set, its key and its value.
// Plain value.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitConfigEntry {
    std::string scope;  // git's scope word, as its --show-scope prints it
    std::string key;
    std::string value;

    bool operator==(const GitConfigEntry&) const = default;
};

void to_json(nlohmann::json& j, const GitConfigEntry& v);
void from_json(const nlohmann::json& j, GitConfigEntry& v);

}  // namespace tolvan
