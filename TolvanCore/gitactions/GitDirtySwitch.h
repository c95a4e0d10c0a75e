#pragma once
// What a switch does with uncommitted changes: refuse while there are any,
// stash them (untracked files too) first, or carry them into the new branch.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitDirtySwitch { Refuse, Stash, Carry };

// Every case, in declaration order.
inline constexpr GitDirtySwitch kAllGitDirtySwitchs[] = {GitDirtySwitch::Refuse, GitDirtySwitch::Stash,
                                                         GitDirtySwitch::Carry};

// The case's wire text.
std::string_view wireName(GitDirtySwitch v);

void to_json(nlohmann::json& j, const GitDirtySwitch& v);
void from_json(const nlohmann::json& j, GitDirtySwitch& v);

}  // namespace tolvan
