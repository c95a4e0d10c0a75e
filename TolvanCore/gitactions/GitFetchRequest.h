#pragma once
// Body of a fetch request. An empty object is valid; the service treats an
// absent `background` as false.

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitFetchRequest {
    std::optional<bool> background;  // started by the client's own timer, not a user

    bool operator==(const GitFetchRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitFetchRequest& v);
void from_json(const nlohmann::json& j, GitFetchRequest& v);

}  // namespace tolvan
