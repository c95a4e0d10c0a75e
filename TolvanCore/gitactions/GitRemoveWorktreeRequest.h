#pragma once
// Body of a worktree removal.

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitRemoveWorktreeRequest {
    bool force = false;  // even with local changes

    bool operator==(const GitRemoveWorktreeRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitRemoveWorktreeRequest& v);
void from_json(const nlohmann::json& j, GitRemoveWorktreeRequest& v);

}  // namespace tolvan
