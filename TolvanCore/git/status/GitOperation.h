#pragma once
// The kind of operation that has stopped in a repository.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitOperation { Merge, Rebase, CherryPick, Revert };

// Every case, in declaration order.
inline constexpr GitOperation kAllGitOperations[] = {GitOperation::Merge, GitOperation::Rebase,
                                                     GitOperation::CherryPick, GitOperation::Revert};

// The case's wire text.
std::string_view wireName(GitOperation v);
// git's command word: "merge", "rebase", "cherry-pick", "revert". It differs
// from the wire text for cherry-pick.
std::string_view commandWord(GitOperation v);

void to_json(nlohmann::json& j, const GitOperation& v);
void from_json(const nlohmann::json& j, GitOperation& v);

}  // namespace tolvan
