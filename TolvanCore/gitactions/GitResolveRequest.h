#pragma once
// Body of a resolve: take one side, or (none) keep the working tree's
// content, and mark the file resolved.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/status/GitConflictSide.h"

namespace tolvan {

struct GitResolveRequest {
    std::string path;
    std::optional<GitConflictSide> take;

    bool operator==(const GitResolveRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitResolveRequest& v);
void from_json(const nlohmann::json& j, GitResolveRequest& v);

}  // namespace tolvan
