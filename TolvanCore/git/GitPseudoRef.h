#pragma once
// The names that stand where a ref is expected and mean a checkout's
// uncommitted states. Requests and records carry the raw text in their ref
// fields; the enum itself is never coded as a JSON value.

#include <optional>
#include <string_view>

namespace tolvan {

enum class GitPseudoRef { Worktree, Index };

inline constexpr GitPseudoRef kAllGitPseudoRefs[] = {GitPseudoRef::Worktree, GitPseudoRef::Index};

// "WORKTREE" or "INDEX".
std::string_view rawText(GitPseudoRef ref);
// Exact, upper case only: "worktree" is a branch name, not the working tree.
std::optional<GitPseudoRef> gitPseudoRefFromText(std::string_view text);
// "working tree" or "staged".
std::string_view label(GitPseudoRef ref);

}  // namespace tolvan
