#pragma once
// How a pull joins the upstream: fast-forward only, rebase the local commits
// onto it, or merge it.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitPullMode { FfOnly, Rebase, Merge };

// Every case, in declaration order.
inline constexpr GitPullMode kAllGitPullModes[] = {GitPullMode::FfOnly, GitPullMode::Rebase, GitPullMode::Merge};

// The case's wire text.
std::string_view wireName(GitPullMode v);

void to_json(nlohmann::json& j, const GitPullMode& v);
void from_json(const nlohmann::json& j, GitPullMode& v);

}  // namespace tolvan
