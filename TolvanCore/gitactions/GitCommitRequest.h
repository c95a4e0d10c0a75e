#pragma once
// Body of a commit, optionally amending and pushing.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitCommitRequest {
    std::string message;
    bool amend = false;
    bool push = false;

    bool operator==(const GitCommitRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitCommitRequest& v);
void from_json(const nlohmann::json& j, GitCommitRequest& v);

}  // namespace tolvan
