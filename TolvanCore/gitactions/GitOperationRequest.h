#pragma once
// Body of a continue, abort or skip of the operation the status reports.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/gitactions/GitOperationAction.h"

namespace tolvan {

struct GitOperationRequest {
    GitOperationAction action = GitOperationAction::Continue;
    // The merge commit's message when the user wrote one; none: git's own
    // merge message without its comment lines.
    std::optional<std::string> message;

    bool operator==(const GitOperationRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitOperationRequest& v);
void from_json(const nlohmann::json& j, GitOperationRequest& v);

}  // namespace tolvan
