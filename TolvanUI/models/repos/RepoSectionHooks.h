#pragma once
// What the repository section asks of the window beyond the window model's
// Git state: the project's starred branches and their edits, repository
// removal, worktree review and making, the repository's own filters, the
// command palette, the clipboard and the file manager, and the stash
// actions menu. Each one the window installs; an empty one leaves its item
// doing nothing (the starred list then falls back to the project's record,
// and a star edit to setStarredBranches). GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan::ui {

struct RepoSectionHooks {
    std::function<std::vector<std::string>(const std::string& repo)> starredBranches;
    std::function<QCoro::Task<>(std::vector<std::string> list, std::string repo)> setStarredBranches;
    std::function<QCoro::Task<>(bool star, std::string branch, std::string repo)> setStarred;
    std::function<void(const GitRepo& repo)> askRemoveRepository;
    std::function<void(const GitWorktree& worktree)> reviewWorktree;
    std::function<QCoro::Task<>(std::string repo, std::string branch)> makeWorktree;
    std::function<QCoro::Task<>(GitRepo repo)> loadDrivers;
    std::function<void(const std::string& checkout)> hintLocalDrivers;
    // Opens the command palette with `seed`, scoped to `scope`.
    std::function<void(const QString& seed, const QString& scope)> openPalette;
    std::function<void(const QString& text)> copyText;
    std::function<void(const QString& path)> reveal;
    // The stash actions of a checkout's stash as menu data, and a choice.
    std::function<std::vector<MenuItemData>(const std::string& checkout, const GitStash& stash)> stashActions;
    std::function<void(const std::string& checkout, const GitStash& stash, const QString& id)> chooseStashAction;
};

}  // namespace tolvan::ui
