#pragma once
// What to do with a stopped merge, rebase, cherry-pick or revert.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitOperationAction { Continue, Abort, Skip };

// Every case, in declaration order.
inline constexpr GitOperationAction kAllGitOperationActions[] = {GitOperationAction::Continue,
                                                                 GitOperationAction::Abort, GitOperationAction::Skip};

// The case's wire text.
std::string_view wireName(GitOperationAction v);

void to_json(nlohmann::json& j, const GitOperationAction& v);
void from_json(const nlohmann::json& j, GitOperationAction& v);

}  // namespace tolvan
