#pragma once
// The Git actions of one checkout as menu data: commit (the changes card),
// pull, pull with rebase, push or publish the branch, fetch, a line about
// the remote, a new branch, stashing and the checkout's stashes, with counts
// and enabled states from the checkout's last status, remotes and stashes;
// and the step each one starts on the window model. Labels and states are
// pure; GUI thread for choose().

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan::ui {

class Clock;
class GitState;
class GitSteps;

class GitActionsMenu {
public:
    static constexpr const char* kCommit = "git.commit";
    static constexpr const char* kPull = "git.pull";
    static constexpr const char* kPullRebase = "git.pullRebase";
    static constexpr const char* kPush = "git.push";
    static constexpr const char* kFetch = "git.fetch";
    static constexpr const char* kNewBranch = "git.newBranch";
    static constexpr const char* kStash = "git.stash";
    static constexpr const char* kStashes = "git.stashes";
    // A stash's own submenu: this prefix and the stash's index.
    static constexpr const char* kStashPrefix = "git.stash.";

    // What the items are made of, read from the window at one moment.
    struct Inputs {
        std::optional<GitStatus> status;
        // None while not loaded, which counts as having a remote.
        std::optional<GitRemoteInfo> remotes;
        // "Fetched 7 min ago", "Never fetched"; none for no line.
        std::optional<QString> fetched;
        std::vector<GitStash> stashes;
    };

    static std::vector<MenuItemData> items(const Inputs& inputs);
    // The same read from the window's Git state for `checkout` now.
    static Inputs inputs(const GitState& git, const Clock& clock, const std::string& checkout);
    // Runs the step behind the item `id` for `checkout`, or leaves the draft
    // its sheet shows; unknown ids (and the stashes' own submenus) do nothing.
    static QCoro::Task<> choose(GitSteps& steps, std::string checkout, QString id);
};

}  // namespace tolvan::ui
