#pragma once
// Body of a branch deletion.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitDeleteBranchRequest {
    std::string name;
    bool force = false;  // even when not merged

    bool operator==(const GitDeleteBranchRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitDeleteBranchRequest& v);
void from_json(const nlohmann::json& j, GitDeleteBranchRequest& v);

}  // namespace tolvan
