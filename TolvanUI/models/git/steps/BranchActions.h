#pragma once
// The window's actions that move a checkout against its branches and
// remotes: fetch, pull, push, bringing a branch up to date, creating a
// branch and switching, with the hand-over to a worktree that has the wanted
// branch already, the questions a refused switch raises and the offer to
// switch back. All but the switch run through the Git step runner; the
// switch keeps the same busy rule itself. GUI thread only.

#include <optional>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class GitState;
class Reporter;
class GitQuestions;
class GitStepRunner;
struct PendingLeave;
struct PendingSwitch;

class BranchActions : public QObject {
    Q_OBJECT
public:
    BranchActions(ClientCalls calls, Reporter& reporter, GitState& git, GitStepRunner& runner, GitQuestions& questions,
                  QObject* parent = nullptr);

    // Checkouts fetched, pulled or pushed by hand in this window; the
    // background fetch keeps exactly these fetched.
    // Kept with the window's Git state, whose background fetch reads it.
    const std::set<std::string>& syncedByHand() const;

    // Fetch and pull read the checkout's remote info again afterwards, also
    // when the checkout was busy and nothing ran.
    QCoro::Task<> fetch(std::string checkout);
    QCoro::Task<> pull(std::string checkout, GitPullMode mode);
    QCoro::Task<> push(std::string checkout, bool force = false);
    // Pulls (fast-forward only) the worktree that has `branch` checked out,
    // else updates the branch from the repository's active checkout.
    QCoro::Task<> updateBranch(std::string branch, std::string repoId);
    // A name of only blanks does nothing.
    QCoro::Task<> newBranch(std::string checkout, std::string name, std::optional<std::string> from, bool switchTo);
    // Works in the worktree that has `branch`, else switches the repository's
    // active checkout to it, refusing local changes.
    QCoro::Task<> goToCheckedOutWorktree(std::string branch, std::string repoId);
    // A refusal for local changes or for commits left behind becomes a
    // question; anything else goes to the error banner.
    QCoro::Task<> switchBranch(std::string checkout, std::string branch, GitDirtySwitch dirty, bool leaveCommits,
                               bool detach);
    // The "Switch Back to ..." banner button.
    void switchBack(std::string checkout, std::string previous, bool previousDetached);

    // Answers to the switch questions, with the record the dialog presented;
    // each closes its question first.
    QCoro::Task<> answerSwitch(PendingSwitch presented, GitDirtySwitch dirty);
    QCoro::Task<> switchAnyway(PendingLeave presented);
    void makeBranchFirst(const PendingLeave& presented);

private:
    void noteSyncedByHand(const std::string& checkout);

    ClientCalls calls_;
    Reporter& reporter_;
    GitState& git_;
    GitStepRunner& runner_;
    GitQuestions& questions_;
};

}  // namespace tolvan::ui
