#pragma once
// The texts of the repository section that follow from values alone: the
// compact age of a date, a branch's tracking lines, the change counts of a
// status, the stash and worktree counts. Pure functions; any thread.

#include <optional>
#include <vector>

#include <QString>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {
struct GitRef;
struct GitStatus;
struct GitWorktree;
}  // namespace tolvan

namespace tolvan::ui {

struct RepoTexts {
    // "<n>m", "<n>h", "<n>d", "<n>w" or "<n>mo" from `date` to `now`, at
    // least "1m"; empty for no date.
    static QString ageText(const std::optional<Timestamp>& date, Timestamp now);
    // How a branch stands against what it tracks, as of the last fetch, and
    // (for a branch that tracks its own name) how old its last commit is.
    static std::vector<QString> trackingLines(const GitRef& branch, const std::optional<QString>& lastCommit);
    // "3M 1? 2S"; empty when nothing is unstaged, untracked or staged.
    static QString changeCounts(const GitStatus& status);
    // The second line of the Changes row's help: every count, zeros included.
    static QString countsLine(const GitStatus& status);
    // "1 stash", "<n> stashes".
    static QString stashesTitle(std::size_t count);
    // "<n>", or "<n - a> + <a> agents" when a of them are agents' worktrees.
    static QString worktreesCount(const std::vector<GitWorktree>& worktrees);
};

}  // namespace tolvan::ui
