/*
 * Takes a cherry-pick or revert from the log to its result. askPick() checks permission and
 * refusal reasons and leaves a PendingPick on the question board; once confirmed, pick() removes
 * that question, sends the call through the step runner, reports the outcome in a banner and
 * reloads the repository's log cards. The log supplies the commit, but the write goes to the
 * repository's active checkout, which receivingCheckout() works out for the title, the refusal and
 * the question alike.
 */
#include "TolvanUI/models/git/steps/PickActions.h"

#include <QPointer>

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogPicks.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Raises the first letter so that the word can open a banner sentence, as "rebase" would become
// "Rebase". The empty test guards the access to word[0].
QString pickActionsOperationTitle(GitOperation operation) {
    QString word = QString::fromUtf8(commandWord(operation));
    if (!word.isEmpty()) word[0] = word[0].toUpper();
    return word;
}

}  // namespace

PickActions::PickActions(Reporter& reporter, GitState& git, const ProjectList& projects, CardLookup& cards,
                         GitStepRunner& runner, GitQuestions& questions, QObject* parent)
    : QObject(parent),
      reporter_(reporter),
      git_(git),
      projects_(projects),
      cards_(cards),
      runner_(runner),
      questions_(questions) {}

// Maps the id to the main checkout's path first, because the active checkout is looked up by that
// path.
std::string PickActions::receivingCheckout(const std::string& repoID) const {
    return git_.activeCheckout(gitMainCheckoutPath(repoID));
}

// With no status loaded LogPicks gets a null pointer, so the title is made without knowing the
// branch.
QString PickActions::pickTitle(GitPick pick, const LogCardModel& card) const {
    const std::optional<GitStatus> status = git_.repoStatus(receivingCheckout(card.repoID()));
    return LogPicks::title(pick, status ? &*status : nullptr);
}

// An empty result means the pick may go ahead. "known" points into the local status, so that copy
// has to live until the last LogPicks call.
std::optional<QString> PickActions::pickRefusal(GitPick pick, const LogCardModel& card, const GitCommit& commit) const {
    const std::string checkout = receivingCheckout(card.repoID());
    const std::optional<GitStatus> status = git_.repoStatus(checkout);
    const GitStatus* known = status ? &*status : nullptr;
    const bool showsBranch = LogPicks::showsCheckoutBranch(card.filters().ref(), card.repoID(), checkout, known);
    const std::optional<std::string> reason = LogPicks::refusal(pick, commit, showsBranch, known);
    if (!reason) return std::nullopt;
    return QString::fromStdString(*reason);
}

// The permission check comes first, so with writes off the user sees that message and not a reason
// about the commit. Both early returns leave an already pending pick untouched.
void PickActions::askPick(GitPick pick, const LogCardModel& card, const GitCommit& commit) {
    const std::string checkout = receivingCheckout(card.repoID());
    // The box refuses such a write anyway; the window says which switch.
    if (!WindowPermissions::allowsGitWrites(projects_.ownBox(), projects_.projects(), projects_.projectId())) {
        reporter_.showErrorBanner(kRemoteWritesOff, std::nullopt, checkout);
        return;
    }
    if (const std::optional<QString> reason = pickRefusal(pick, card, commit)) {
        reporter_.showErrorBanner(reason->toStdString(), std::nullopt, checkout);
        return;
    }
    const std::optional<GitStatus> status = git_.repoStatus(checkout);
    // The wording falls back to "this branch" both when no status is loaded and when the status
    // names no branch.
    const std::string branch = status && status->branch ? *status->branch : std::string("this branch");
    questions_.setPendingPick(PendingPick{checkout, pick, commit, branch});
}

// The returned call copies the pick and the hash and owns the checkout path, so it doesn't depend
// on the pending record still being there when the runner invokes it.
GitStepRunner::Call PickActions::sendPick(std::string checkout, const PendingPick& pending) {
    return [checkout = std::move(checkout), pick = pending.pick, hash = pending.commit.hash](TolvanGitActionClient& c) {
        return c.applyCommit(checkout, pick, hash);
    };
}

// Joins the non-empty lines of the message with spaces and adds them to the banner: "a\n\nb"
// becomes "a b".
QString PickActions::doneText(const PendingPick& pending, const std::string& branch, const std::string& message) {
    std::string text = pending.pick == GitPick::CherryPick
                           ? "Cherry-picked " + pending.commit.shortHash + " onto " + branch + "."
                           : "Reverted " + pending.commit.shortHash + " on " + branch + ".";
    std::string output;
    std::size_t start = 0;
    while (start <= message.size()) {
        // The last line has no line break, so find() gives npos and min() cuts it to the size. For
        // "ab\ncd" the ends are 2 and 5, then start is 6, past the size of 5, and the loop stops.
        const std::size_t end = std::min(message.find('\n', start), message.size());
        const std::string line = message.substr(start, end - start);
        if (!line.empty()) output += (output.empty() ? "" : " ") + line;
        start = end + 1;
    }
    // The box answers a clean pick with its own lower-case "cherry-picked
    // <hash> onto <branch>": the banner already says that, once.
    const bool restated = output.starts_with("cherry-picked ") || output.starts_with("reverted ");
    // A restated message is dropped whole, including further lines after the first.
    if (!output.empty() && !restated) text += " " + output;
    return QString::fromStdString(text);
}

// Takes the record by value, so it stays in the coroutine's frame across the await, after the
// board has dropped its own.
QCoro::Task<> PickActions::pick(PendingPick pending) {
    // Cleared before the step starts, so the question doesn't stay up while it runs. Clearing by
    // id spares a newer pick.
    questions_.clearPendingPick(pending.id());
    QPointer<PickActions> self(this);
    const QString label = pending.pick == GitPick::CherryPick ? QStringLiteral("Cherry-picking\u2026")
                                                              : QStringLiteral("Reverting\u2026");
    GitStepRunner::Call call = sendPick(pending.checkout, pending);
    const std::optional<GitActionResult> result =
        co_await runner_.runGitStep(pending.checkout, label, false, std::move(call));
    // The object may be destroyed while the step is awaited, so the guard is tested before any
    // member is used. An empty result ends here, with no banner and no reload.
    if (!self || !result) co_return;
    // The branch in the step's answer wins over the one noted when the question was asked.
    const std::string branch = result->status.branch ? *result->status.branch : pending.branch;
    // No operation left in the status means that the pick finished. One still under way means it
    // stopped, so the banner counts the conflicted files and the changes open.
    if (!result->status.operation) {
        reporter_.setBanner(doneText(pending, branch, result->message));
    } else {
        reporter_.setBanner(QStringLiteral("%1 stopped with %2 conflicted. Resolve them in the changes card.")
                                .arg(pickActionsOperationTitle(*result->status.operation))
                                .arg(result->status.conflicted().size()));
        runner_.openChanges(pending.checkout);
    }
    const std::string repo = gitMainCheckoutPath(pending.checkout);
    for (const auto& card : cards_.workspace().cards()) {
        auto* log = dynamic_cast<GitFedCard*>(&card->model());
        if (!log || log->gitCardKind() != GitFedCard::Kind::Log) continue;
        // Compares main checkout paths, so a log opened from another checkout of the same
        // repository reloads too.
        if (gitMainCheckoutPath(log->gitCheckout()) != repo) continue;
        // The card may close before the task runs, so the closure holds it weakly and tests it
        // first. The reloads are started without being awaited, so pick() finishes without waiting
        // for them.
        auto reload = [model = QPointer<CardModel>(&card->model())](CancelToken) -> QCoro::Task<> {
            if (!model) co_return;
            if (auto* fed = dynamic_cast<GitFedCard*>(model.data())) co_await fed->load();
        };
        TaskHandle<>::start(std::move(reload));
    }
}

// The hook may outlive this object; a call after that does nothing.
LogCardWindow::AskPick PickActions::askPickHook() {
    QPointer<PickActions> self(this);
    return [self](GitPick pick, LogCardModel& card, const GitCommit& commit) {
        if (self) self->askPick(pick, card, commit);
    };
}

}  // namespace tolvan::ui
