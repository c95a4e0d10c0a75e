#pragma once
// Body of a new worktree checking out a branch, made with it when
// `newBranch` is true.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitNewWorktreeRequest {
    std::string branch;
    bool newBranch = false;
    std::optional<std::string> from;  // start point of a new branch

    bool operator==(const GitNewWorktreeRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitNewWorktreeRequest& v);
void from_json(const nlohmann::json& j, GitNewWorktreeRequest& v);

}  // namespace tolvan
