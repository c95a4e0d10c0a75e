#pragma once
// Body of a pull: how to join the upstream.

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/gitactions/GitPullMode.h"

namespace tolvan {

struct GitPullRequest {
    GitPullMode mode = GitPullMode::FfOnly;

    bool operator==(const GitPullRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitPullRequest& v);
void from_json(const nlohmann::json& j, GitPullRequest& v);

}  // namespace tolvan
