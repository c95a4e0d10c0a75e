#pragma once
// The views that other parts of the window place inside the repository
// section: the branch line at the trailing end of a repository's header,
// and the rows of the Worktrees group (a worktree row and the Agents
// group). Each is made for one row and kept while the row stays; an empty
// maker leaves the section's own plain row (or nothing, for the branch
// line and the Agents group). GUI thread only.

#include <functional>
#include <string>

class QWidget;

namespace tolvan::ui {

class RepoSection;
struct RepoRow;

struct RepoSectionViews {
    // RepoBranch for the repository `repoId`.
    std::function<QWidget*(const std::string& repoId, QWidget* parent)> branchLine;
    // A worktree row in place of the plain one.
    std::function<QWidget*(RepoSection& section, const RepoRow& row, QWidget* parent)> worktreeRow;
    // The Agents group of a repository (its header and rows).
    std::function<QWidget*(RepoSection& section, const RepoRow& row, QWidget* parent)> agentsGroup;
};

}  // namespace tolvan::ui
