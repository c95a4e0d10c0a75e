#pragma once
// The Git actions of one checkout as menu data: every row of the Git action
// catalogue (commit, pull, pull with rebase, push or publish, fetch, a new
// branch, stashing) with its count and enabled state from the checkout's
// last status and remotes, a line about the remote under the remote
// actions, and the checkout's stashes; and the step each one starts on the
// window model. Labels and states are pure; GUI thread for choose().

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan::ui {

class Clock;
class GitReads;
class GitStepAreas;

class GitActionsMenu {
public:
    // Entries of the catalogue that other places name; an action's entry
    // is its row's id.
    static constexpr const char* kCommit = "git.commit";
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
    static Inputs inputs(const GitReads& git, const Clock& clock, const std::string& checkout);
    // Runs the step of the row with the id `id` for `checkout` (which may
    // leave the draft its sheet shows); other ids (and the stashes' own
    // submenus) do nothing.
    static QCoro::Task<> choose(GitStepAreas& steps, std::string checkout, QString id);
};

}  // namespace tolvan::ui
