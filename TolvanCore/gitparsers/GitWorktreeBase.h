#pragma once
// The branch a worktree's branch was made from, read from the branch's reflog
// or its upstream. Pure functions of git's output.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvan {

struct GitWorktreeBase {
    using Branches = std::set<std::string, std::less<>>;

    // A ref name as a base: "refs/heads/" or "refs/remotes/" dropped; none for
    // an empty name, "HEAD", a commit hash or the worktree's own branch;
    // "origin/main" becomes "main" when there is a local branch main.
    static std::optional<std::string> normalize(std::string_view ref, std::string_view branch,
                                                const Branches& branches);

    // From "git reflog show --format=%gs" of the branch, newest first: the
    // oldest entry must be "branch: Created from <ref>".
    static std::optional<std::string> fromReflog(std::string_view reflog, std::string_view branch,
                                                 const Branches& branches);

    // From the branch's upstream as git abbreviates it (origin/main); none
    // when the branch tracks its namesake.
    static std::optional<std::string> fromUpstream(std::string_view upstream, std::string_view branch,
                                                   const Branches& branches);
};

}  // namespace tolvan
