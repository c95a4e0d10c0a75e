#pragma once
// Body of a switch to a branch (or, with detach, a commit).

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/gitactions/GitDirtySwitch.h"

namespace tolvan {

struct GitSwitchRequest {
    std::string branch;
    GitDirtySwitch dirty = GitDirtySwitch::Refuse;
    std::optional<bool> leaveCommits;  // else a switch that strands commits is refused ("leaves_commits")
    std::optional<bool> detach;

    bool operator==(const GitSwitchRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitSwitchRequest& v);
void from_json(const nlohmann::json& j, GitSwitchRequest& v);

}  // namespace tolvan
