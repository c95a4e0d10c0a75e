/*
 * Turns a window's branch and remote requests into calls on the Git action client and puts the
 * outcome in the banner or in a question. Fetch, pull, push, update and create hand their call to
 * the step runner, which keeps the busy mark and words failures. A switch makes its own call,
 * because two of its refusals become questions held in GitQuestions; answerSwitch and switchAnyway
 * then run switchBranch again with the choice added. The window may close during an await, so
 * QPointer copies are tested before members are used again.
 */
#include "TolvanUI/models/git/steps/BranchActions.h"

#include <QPointer>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitparsers/GitActionText.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {
namespace {

// Where a checkout stood before a switch: its branch, else its commit.
struct BranchActionsPosition {
    // The branch name, or the commit id as the status gives it when detached. It is shortened for
    // display only, so switching back uses the whole id.
    std::string name;
    bool detached = false;
};

// A branch wins over the commit when the status has both. With no status, or neither of them in
// it, there is no position to return to and switchBranch offers no way back.
std::optional<BranchActionsPosition> branchActionsPosition(const std::optional<GitStatus>& status) {
    if (!status) return std::nullopt;
    if (status->branch) return BranchActionsPosition{*status->branch, false};
    if (status->head) return BranchActionsPosition{*status->head, true};
    return std::nullopt;
}

// Strips spaces and tabs at both ends: for "  fix " first is 2 and the last kept character is at
// 4, so 3 characters remain. Text of only blanks gives an empty string.
std::string branchActionsTrimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The refusal's detail is taken as a count only when it is all digits: "3" gives 3, while "3
// commits", a sign, an empty or a missing detail gives 1. At most 18 digits are accepted, since
// any such number fits in 64 bits and stoll cannot overflow.
std::int64_t branchActionsLeftCommits(const APIError& error) {
    if (!error.detail || error.detail->empty() || error.detail->size() > 18) return 1;
    for (const char c : *error.detail)
        if (c < '0' || c > '9') return 1;
    return std::stoll(*error.detail);
}

// The files in the switch's way, from the front of the box's refusal ("3
// uncommitted files in this checkout"): the box counts only the untracked
// files the target has, which the window's status cannot tell. Without a
// number there, every entry of the status.
std::int64_t branchActionsFilesInTheWay(const APIError& error, const std::optional<GitStatus>& status) {
    // Stops after 18 digits so that stoll stays in range. A longer number has another digit where
    // the space is expected below and so falls back to the status.
    std::size_t digits = 0;
    while (digits < error.message.size() && digits < 18 && error.message[digits] >= '0' && error.message[digits] <= '9')
        ++digits;
    // "3 uncommitted files" gives 3. Text such as "3rd" or a bare "3" does not count as a number
    // of files, because no space follows the digits.
    if (digits > 0 && digits < error.message.size() && error.message[digits] == ' ')
        return std::stoll(error.message.substr(0, digits));
    return status ? static_cast<std::int64_t>(status->entries.size()) : 0;
}

// Builds the banner sentence for a finished switch. Carrying changes to main gives "On main,
// changes carried over."; a detached switch shows the first 8 characters of the commit, as in "On
// 1a2b3c4d (detached)."
std::string branchActionsSwitchedText(const std::string& branch, GitDirtySwitch dirty, bool detach,
                                      const std::string& message) {
    std::string text = "On " + (detach ? branch.substr(0, 8) + " (detached)" : branch);
    if (dirty == GitDirtySwitch::Carry) text += ", changes carried over";
    else if (dirty == GitDirtySwitch::Stash)
        text += ", changes stashed as \"" + stashMessageBeforeSwitch(branch) + "\" (Stashes, in the Git menu)";
    // The warning may bring its own full stop, so one is added below only when the text does not
    // end with it.
    if (const auto warning = gitWarningSummary(message)) text += ". Git: " + *warning;
    if (!text.ends_with('.')) text += ".";
    return text;
}

}  // namespace

BranchActions::BranchActions(ClientCalls calls, Reporter& reporter, GitState& git, GitStepRunner& runner,
                             GitQuestions& questions, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      git_(git),
      runner_(runner),
      questions_(questions) {}

void BranchActions::noteSyncedByHand(const std::string& checkout) { git_.availability().noteSyncedByHand(checkout); }

const std::set<std::string>& BranchActions::syncedByHand() const { return git_.availability().syncedByHand(); }

QCoro::Task<> BranchActions::fetch(std::string checkout) {
    // Taken before the await, because this object may be gone when the step ends; the code after
    // it uses this copy and no member.
    QPointer<GitState> git(&git_);
    // Noted before the step runs, so a checkout counts as synced by hand even when the step is
    // refused as busy or fails.
    noteSyncedByHand(checkout);
    GitStepRunner::Call call = [checkout](TolvanGitActionClient& c) { return c.fetch(checkout); };
    co_await runner_.runGitStep(checkout, QStringLiteral("Fetching\u2026"), false, std::move(call));
    // The time of the last fetch shown for it is fresh, whatever happened.
    if (git) co_await git->loadRemotes(checkout, true);
}

QCoro::Task<> BranchActions::pull(std::string checkout, GitPullMode mode) {
    QPointer<GitState> git(&git_);
    noteSyncedByHand(checkout);
    GitStepRunner::Call call = [checkout, mode](TolvanGitActionClient& c) { return c.pull(checkout, mode); };
    co_await runner_.runGitStep(checkout, QStringLiteral("Pulling\u2026"), false, std::move(call));
    if (git) co_await git->loadRemotes(checkout, true);
}

QCoro::Task<> BranchActions::push(std::string checkout, bool force) {
    noteSyncedByHand(checkout);
    GitStepRunner::Call call = [checkout, force](TolvanGitActionClient& c) { return c.push(checkout, force); };
    co_await runner_.runGitStep(checkout, QStringLiteral("Pushing\u2026"), false, std::move(call));
}

QCoro::Task<> BranchActions::updateBranch(std::string branch, std::string repoId) {
    // A branch that is checked out somewhere is brought forward by a pull there, so its files move
    // along with it. That path also marks the worktree as synced by hand; the update below does
    // not.
    for (const GitWorktree& worktree : git_.repoWorktrees(repoId)) {
        if (worktree.branch != branch) continue;
        co_await pull(worktree.id, GitPullMode::FfOnly);
        co_return;
    }
    // No worktree of the repository has the branch here, so its ref can be updated from another
    // checkout without files on disk falling behind.
    const std::string checkout = git_.activeCheckout(repoId);
    GitStepRunner::Call call = [checkout, branch](TolvanGitActionClient& c) {
        return c.updateBranch(checkout, branch);
    };
    const QString label = QStringLiteral("Updating %1\u2026").arg(QString::fromStdString(branch));
    co_await runner_.runGitStep(checkout, label, false, std::move(call));
}

QCoro::Task<> BranchActions::newBranch(std::string checkout, std::string name, std::optional<std::string> from,
                                       bool switchTo) {
    // The trimmed name is what goes to the box; the blanks around a typed name are dropped without
    // a message.
    const std::string trimmed = branchActionsTrimmed(name);
    if (trimmed.empty()) co_return;
    GitNewBranchRequest request{trimmed, std::move(from), switchTo};
    GitStepRunner::Call call = [checkout, request](TolvanGitActionClient& c) {
        return c.createBranch(checkout, request);
    };
    co_await runner_.runGitStep(checkout, QStringLiteral("Branching\u2026"), false, std::move(call));
}

QCoro::Task<> BranchActions::goToCheckedOutWorktree(std::string branch, std::string repoId) {
    const std::string active = git_.activeCheckout(repoId);
    for (const GitWorktree& worktree : git_.repoWorktrees(repoId)) {
        if (worktree.branch != branch) continue;
        if (worktree.id == active) co_return;  // already working there
        // An agent's worktree does not become the active one; its changes card is brought up
        // instead.
        if (worktree.isAgent) {
            runner_.openChanges(worktree.id);
            co_return;
        }
        // A copy of the whole map is edited and handed back, so the choices for other repositories
        // stay. The main worktree is recorded by having no entry, which is why it is erased and
        // not stored.
        auto chosen = git_.activeWorktree();
        if (worktree.isMain) chosen.erase(repoId);
        else chosen[repoId] = worktree.id;
        git_.setActiveWorktree(std::move(chosen));
        // The banner names the search shortcut only when the command has one; an empty key would
        // leave a gap in the sentence.
        const QString key = KeyText::command("go.search");
        const QString follows = key.isEmpty() ? QStringLiteral("files and changes follow.")
                                              : QStringLiteral("files, %1 and changes follow.").arg(key);
        reporter_.setBanner(QStringLiteral("%1 is checked out in %2. Working there now: %3")
                                .arg(QString::fromStdString(branch), QString::fromStdString(worktree.name), follows));
        co_return;
    }
    // No worktree has the branch, so the active checkout moves to it. Refuse lets local changes
    // come back as a question.
    co_await switchBranch(active, std::move(branch), GitDirtySwitch::Refuse, false, false);
}

QCoro::Task<> BranchActions::switchBranch(std::string checkout, std::string branch, GitDirtySwitch dirty,
                                          bool leaveCommits, bool detach) {
    // No await lies between this test and markBusy below, so on the GUI thread no other step can
    // take the checkout in between.
    if (runner_.refuseWhenBusy(checkout)) co_return;
    QPointer<BranchActions> self(this);
    // Read before the call, because adoptStatus replaces the stored status with the one after the
    // switch, and the way back needs the old position.
    const std::optional<GitStatus> before = git_.repoStatus(checkout);
    const std::optional<BranchActionsPosition> previous = branchActionsPosition(before);
    runner_.markBusy(checkout, QStringLiteral("Switching\u2026"));
    QPointer<GitStepRunner> runner(&runner_);
    const std::shared_ptr<void> unmark(nullptr, [runner, checkout](void*) {
        if (runner) runner->clearGitBusy(checkout);
    });
    // A flag that is off is left out of the request, never sent as false.
    const std::optional<bool> leave = leaveCommits ? std::optional<bool>(true) : std::nullopt;
    const std::optional<bool> detached = detach ? std::optional<bool>(true) : std::nullopt;
    auto call = [checkout, branch, dirty, leave, detached](TolvanGitActionClient& c) {
        return c.switchBranch(checkout, branch, dirty, leave, detached);
    };
    auto answer = co_await calls_.run(std::move(call));
    // The members below are reached through this object, so nothing may follow the await before
    // this test.
    if (!self) co_return;
    runner_.clearGitBusy(checkout);
    if (!answer) {
        const APIError& error = answer.error();
        if (error.code == leavesCommitsCode) {
            // The short commit shown in the question is the one HEAD was on before the attempt, or
            // the word HEAD when the status did not know it.
            const std::string head = before && before->head ? before->head->substr(0, 8) : "HEAD";
            questions_.setPendingLeave(PendingLeave{checkout, branch, branchActionsLeftCommits(error), head, detach});
        } else if (error.code == conflictCode) {
            // The question keeps leaveCommits and detach, so an answer about local changes repeats
            // the rest of the request as it was.
            const auto files = branchActionsFilesInTheWay(error, git_.repoStatus(checkout));
            questions_.setPendingSwitch(PendingSwitch{checkout, branch, files, leaveCommits, detach});
        } else {
            reporter_.report(error, checkout);
        }
        co_return;
    }
    runner_.adoptStatus(checkout, answer->status);
    const std::string text = branchActionsSwitchedText(branch, dirty, detach, answer->message);
    reporter_.setBanner(QString::fromStdString(text));
    // The offer needs a known position that differs from the target; switching from main to main
    // shows the text without a button.
    if (previous && previous->name != branch) {
        const std::string shownName = previous->detached ? previous->name.substr(0, 8) : previous->name;
        const std::string name = previous->name;
        const bool wasDetached = previous->detached;
        // The banner can outlive this object, so its button holds a QPointer and does nothing once
        // the object is gone.
        auto run = [self, checkout, name, wasDetached] {
            if (self) self->switchBack(checkout, name, wasDetached);
        };
        reporter_.setBannerAction(BannerAction{text, "Switch Back to " + shownName, run});
    }
    co_await runner_.reloadAfterGitStep(checkout);
}

void BranchActions::switchBack(std::string checkout, std::string previous, bool previousDetached) {
    reporter_.setBanner(std::nullopt);
    QPointer<BranchActions> self(this);
    // The button's callback cannot await, so the switch runs as a task of its own. Local changes
    // made in the meantime raise the usual question, because it passes Refuse.
    auto body = [self, checkout, previous, previousDetached](CancelToken) -> QCoro::Task<> {
        if (!self) co_return;
        co_await self->switchBranch(checkout, previous, GitDirtySwitch::Refuse, false, previousDetached);
    };
    TaskHandle<>::start(std::move(body));
}

// Takes the record by value: clearing the question may destroy the stored one, and its fields are
// still needed for the switch.
QCoro::Task<> BranchActions::answerSwitch(PendingSwitch presented, GitDirtySwitch dirty) {
    questions_.clearPendingSwitch(presented.id());
    co_await switchBranch(presented.checkout, presented.branch, dirty, presented.leaveCommits, presented.detach);
}

// The leave question holds no choice about local changes, so this passes Refuse. If the box then
// refuses for those, the switch question opens with leaveCommits already true, and its answer
// sends both choices.
QCoro::Task<> BranchActions::switchAnyway(PendingLeave presented) {
    questions_.clearPendingLeave(presented.id());
    co_await switchBranch(presented.checkout, presented.branch, GitDirtySwitch::Refuse, true, presented.detach);
}

// Only swaps the question for a new-branch draft on the same checkout. The refused switch is not
// repeated here.
void BranchActions::makeBranchFirst(const PendingLeave& presented) {
    questions_.clearPendingLeave(presented.id());
    questions_.setNewBranchDraft(NewBranchDraft{presented.checkout, std::nullopt, false});
}

}  // namespace tolvan::ui
