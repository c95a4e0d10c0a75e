#pragma once
// Body of a push. Force always means force-with-lease.

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitPushRequest {
    bool force = false;

    bool operator==(const GitPushRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitPushRequest& v);
void from_json(const nlohmann::json& j, GitPushRequest& v);

}  // namespace tolvan
