/*
 * Derives what the commit box shows and runs the steps that act on it. of() and shows() work from
 * their arguments alone, while the coroutines read the message and Amend from the card's model,
 * wait for an answer and write back to that model. The card can go away during the wait, so each
 * coroutine copies what it needs beforehand and checks its QPointers again before touching
 * anything.
 */
#include "TolvanUI/models/diff/CommitBoxState.h"

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui {

bool CommitBoxState::isBlank(const QString& message) { return message.trimmed().isEmpty(); }

bool CommitBoxState::shows(bool workingTree, bool mayWriteGit, const std::optional<GitStatus>& status) {
    if (!workingTree || !mayWriteGit) return false;
    // A status that has not arrived yet is treated like one without an operation, so the box does
    // not wait for it.
    if (!status || !status->operation) return true;
    if (*status->operation == GitOperation::Rebase) return status->editStop.has_value();
    // A merge whose conflicts are all resolved shows the box again; operations other than merge
    // and rebase do not hide it.
    return !(*status->operation == GitOperation::Merge && !status->conflicted().empty());
}

CommitBoxState CommitBoxState::of(const Inputs& in) {
    CommitBoxState s;
    if (in.status) {
        for (const GitStatusEntry& entry : in.status->entries) {
            // The two counts are independent: a file with both staged and unstaged changes adds
            // one to each, so a single file can read "1 staged · 1 not staged".
            if (entry.staged) ++s.staged;
            if (entry.unstaged || entry.untracked) ++s.notStaged;
        }
    }
    // Amend needs no staged file, since it can replace the message alone. A commit without Amend
    // needs at least one, and both need a message and an idle checkout.
    s.canCommit = !in.busy && !isBlank(in.message) && (s.staged > 0 || in.amend);
    // With an upstream, a missing ahead count is read as 0 and so as pushed. Without an upstream
    // the last commit counts as not pushed.
    s.lastPushed = in.status && in.status->upstream && in.status->ahead.value_or(0) == 0;
    // Amending a pushed commit stays possible but pushing it from here does not. With one staged
    // file, a message, Amend on and ahead 0, canCommit is true, pushEnabled false and warning
    // true.
    s.pushEnabled = s.canCommit && !(s.lastPushed && in.amend);
    s.warning = s.lastPushed && in.amend;
    s.buttonTitle = in.amend ? QStringLiteral("Amend") : QStringLiteral("Commit");
    if (in.shortcutLive && !in.keyText.isEmpty()) s.buttonTitle += QLatin1Char(' ') + in.keyText;
    s.pushTitle = in.amend ? QStringLiteral("Amend and Push") : QStringLiteral("Commit and Push");
    s.buttonToolTip = in.shortcutLive
                          ? QStringLiteral("Commit the staged files (%1), or \u25be to push them too.").arg(in.keyText)
                          : QStringLiteral(
                                "Commit the staged files (%1 when this card is the current one), or \u25be "
                                "to push them too.")
                                .arg(in.keyText);
    s.amendToolTip = s.lastPushed
                         ? QStringLiteral("The last commit is already pushed, so amending it needs a force push.")
                         : QStringLiteral("Replace the last commit.");
    // The text of a running step takes the place of the counts.
    s.statusLine = in.busy ? *in.busy : QStringLiteral("%1 staged \u00b7 %2 not staged").arg(s.staged).arg(s.notStaged);
    if (!in.ownBox) {
        if (in.hooksAllowed) {
            s.hooksNote = QStringLiteral("Trusted like the terminal: hooks run code on the computer.");
            s.hooksToolTip = QStringLiteral(
                "The project takes Git writes and file edits from other devices, so this device can run code on the "
                "computer: hooks, filters, anything Git and its tools run there.");
        } else {
            s.hooksNote = QStringLiteral("The repo's hooks do not run from here.");
            s.hooksToolTip = QStringLiteral(
                "The pre-commit and commit-msg hooks run only for commits on the computer, or for other devices too "
                "when file edits from other devices are on (Settings \u2192 Projects on the computer).");
        }
    }
    return s;
}

// `diff` is taken by value so that the coroutine's frame holds its own guarded pointer. `actions`
// is only a reference, which is why a QPointer to it is made before the wait.
QCoro::Task<bool> CommitBoxState::commit(GitStepAreas& actions, QPointer<DiffCardModel> diff, bool push) {
    if (!diff) co_return false;
    const std::string checkout = diff->repoID();
    const std::string message = diff->commitBox().message().toStdString();
    const bool amend = diff->commitBox().amend();
    QPointer<GitStepAreas> self(&actions);
    const std::optional<GitActionResult> result = co_await actions.commit(checkout, message, amend, push);
    // Without a result the message and Amend stay, so the user can try again without retyping.
    if (!self || !diff || !result) co_return false;
    diff->commitBox().setMessage(QString());
    diff->commitBox().setAmend(false);
    co_return true;
}

QCoro::Task<> CommitBoxState::continueOperation(GitStepAreas& actions, QPointer<DiffCardModel> diff,
                                                GitOperationAction action) {
    if (!diff) co_return;
    const std::string checkout = diff->repoID();
    const bool merge = diff->status() && diff->status()->operation == GitOperation::Merge;
    std::optional<std::string> message;
    // Only continuing a merge sends the card's text; for a skip, an abort or another operation
    // `message` stays without a value.
    if (merge && action == GitOperationAction::Continue && !isBlank(diff->commitBox().message()))
        message = diff->commitBox().message().toStdString();
    // Noted before `message` is moved into the call, because the step after the wait depends on
    // it.
    const bool ownMessage = message.has_value();
    QPointer<GitStepAreas> self(&actions);
    const std::optional<GitActionResult> result =
        co_await actions.continueOperation(checkout, action, std::move(message));
    // An operation still present in the returned status means the merge has not finished, so the
    // written message is kept for the next attempt.
    if (!self || !diff || !result || !ownMessage || result->status.operation) co_return;
    diff->commitBox().setMessage(QString());
}

QCoro::Task<> CommitBoxState::fillLastMessage(ClientCalls calls, QPointer<DiffCardModel> diff) {
    if (!diff || !diff->commitBox().amend() || !isBlank(diff->commitBox().message())) co_return;
    const std::string checkout = diff->repoID();
    // The read owns a copy of the checkout's ID and holds nothing of the card, so it does not
    // depend on the card still being there.
    auto read = [checkout](TolvanGitActionClient& c) { return c.lastMessage(checkout); };
    const auto answer = co_await calls.run(std::move(read));
    // Only while it is still wanted: Amend on and nothing written meanwhile.
    if (!diff || !diff->commitBox().amend() || !isBlank(diff->commitBox().message())) co_return;
    // The message is known to be blank at this point, so clearing it after a failed read loses
    // white space at most.
    diff->commitBox().setMessage(answer ? QString::fromStdString(answer->message) : QString());
}

}  // namespace tolvan::ui
