#pragma once
// The branch line of one repository, as data: for the checkout the window
// uses for it, the one element that fits its state, first match winning: the
// busy text of a running Git step, the stopped operation (which opens the
// changes card), "No remote", the sync button (fetch, pull or push, with its
// count), or Publish for a branch without an upstream of its own name. And
// what the line does: its sync and publish steps and the loads that keep
// the checkout's Git state fresh while it shows. `of` is pure; the steps
// run on the GUI thread.

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/PaletteRole.h"

namespace tolvan::ui {

class Clock;
class GitReads;
class GitStepAreas;

struct RepoBranchState {
    enum class Shows { Busy, Operation, NoRemote, Sync, Publish };
    enum class Sync { Fetch, Pull, Push };

    struct Inputs {
        std::optional<GitStatus> status;
        std::optional<QString> busy;
        std::optional<GitRemoteInfo> remotes;  // none while not loaded
        std::optional<QString> fetched;        // "Fetched 7 min ago", "Never fetched"
    };

    Shows shows = Shows::Sync;
    // The busy text, the operation's label or "No remote".
    QString text;
    QString toolTip;
    // The sync button: its title, count badge and tint, and the ahead count
    // that follows a Pull.
    Sync syncStep = Sync::Fetch;
    QString syncTitle;
    std::optional<QString> badge;
    PaletteRole tint = PaletteRole::Muted;
    std::optional<QString> alsoAhead;

    static RepoBranchState of(const Inputs& in);
    // The step the sync button runs for a status (none: fetch).
    static Sync syncFor(const std::optional<GitStatus>& status);
    // The remote that Publish names: the longest remote the upstream starts
    // with (and a "/"), else "origin", else the first, else "the remote".
    static std::string publishRemote(const std::optional<GitStatus>& status, const std::vector<std::string>& remotes);
    // The upstream ends with "/" and the branch.
    static bool tracksOwnName(const GitStatus& status);

    // The inputs of `repo`'s active checkout from the window now.
    static Inputs inputs(const GitReads& git, const GitStepAreas& steps, const Clock& clock,
                         const std::string& checkout);
    // Decides again from the status the line showed and runs that step.
    // The steps are the Git action catalogue's fetch, pull and push.
    static QCoro::Task<> sync(GitStepAreas& steps, std::string checkout, std::optional<GitStatus> shown);
    static QCoro::Task<> publish(GitStepAreas& steps, std::string checkout);
    // The loads while the line shows, each within its age: the checkout's
    // status, the repository's refs and worktrees when none are known, the
    // checkout's stashes and remote information; a cancelled token stops it
    // between two loads.
    static QCoro::Task<> refresh(GitReads& git, GitRepo repo, std::string checkout, CancelToken token = {});
};

}  // namespace tolvan::ui
