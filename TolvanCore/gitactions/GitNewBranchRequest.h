#pragma once
// Body of a new branch, optionally switched to at once.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitNewBranchRequest {
    std::string name;
    std::optional<std::string> from;  // none starts at HEAD
    bool switchTo = false;

    bool operator==(const GitNewBranchRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitNewBranchRequest& v);
void from_json(const nlohmann::json& j, GitNewBranchRequest& v);

}  // namespace tolvan
