#pragma once
// Body of a copy of chosen ignored files into a worktree.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitCopyIgnoredRequest {
    std::vector<std::string> paths;

    bool operator==(const GitCopyIgnoredRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitCopyIgnoredRequest& v);
void from_json(const nlohmann::json& j, GitCopyIgnoredRequest& v);

}  // namespace tolvan
