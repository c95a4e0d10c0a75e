#pragma once
// Body of a stage, unstage or discard of whole paths, or of the hunks of one
// path that overlap a range.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitdiff/GitHunkRange.h"

namespace tolvan {

struct GitStageRequest {
    GitStageCommand command = GitStageCommand::Stage;
    std::vector<std::string> paths;  // repository-relative; exactly one with a hunk
    std::optional<GitHunkRange> hunk;

    bool operator==(const GitStageRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitStageRequest& v);
void from_json(const nlohmann::json& j, GitStageRequest& v);

}  // namespace tolvan
