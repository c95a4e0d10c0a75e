#pragma once
// Body of a request to bring a local branch up to date with its upstream
// without switching to it.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitUpdateBranchRequest {
    std::string branch;

    bool operator==(const GitUpdateBranchRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitUpdateBranchRequest& v);
void from_json(const nlohmann::json& j, GitUpdateBranchRequest& v);

}  // namespace tolvan
