#pragma once
// What to do with one stash; the wire text is also the last path segment
// of the stash action call.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitStashAction { Apply, Pop, Drop };

// Every case, in declaration order.
inline constexpr GitStashAction kAllGitStashActions[] = {GitStashAction::Apply, GitStashAction::Pop,
                                                         GitStashAction::Drop};

// The case's wire text.
std::string_view wireName(GitStashAction v);

void to_json(nlohmann::json& j, const GitStashAction& v);
void from_json(const nlohmann::json& j, GitStashAction& v);

}  // namespace tolvan
