#pragma once
// The two ways of replaying one commit, and the sentence that says why one
// cannot start.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class GitPick { Revert, CherryPick };

// Every case, in declaration order.
inline constexpr GitPick kAllGitPicks[] = {GitPick::Revert, GitPick::CherryPick};

// The case's wire text.
std::string_view wireName(GitPick v);
// "revert" or "cherry-pick": the git subcommand and the pick call's last
// path segment. It differs from the wire text for cherry-pick.
std::string_view commandWord(GitPick v);

struct GitStatus;

// What is known of the commit to pick: its short name, and, once git was
// asked, its number of parents and whether the current branch holds it.
struct GitPickCommit {
    std::string shortName;
    std::optional<std::int64_t> parentCount;
    std::optional<bool> onBranch;
};

// The sentence that says why the pick cannot start, or none when it may.
// `status` may be null (not read yet); unknown facts skip their checks.
std::optional<std::string> pickRefusal(GitPick pick, const GitStatus* status, const GitPickCommit& commit);

void to_json(nlohmann::json& j, const GitPick& v);
void from_json(const nlohmann::json& j, GitPick& v);

}  // namespace tolvan
