#pragma once
// A repository registered with the box, with the trust given to its own
// filters and diff drivers. Plain value; its id is a slug.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitRepo {
    std::string id;
    std::string name;
    std::string path;  // the main checkout's folder
    std::optional<bool> trustLocalDrivers;
    std::optional<std::string> trustedDrivers;  // fingerprint of the drivers when trusted

    bool operator==(const GitRepo&) const = default;
};

void to_json(nlohmann::json& j, const GitRepo& v);
void from_json(const nlohmann::json& j, GitRepo& v);

}  // namespace tolvan
