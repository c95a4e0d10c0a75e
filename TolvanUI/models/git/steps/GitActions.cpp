/*
 * Turns the window's everyday Git changes into calls for the step runner. The static builders pack
 * a request into a callable that owns its arguments; the member coroutines choose the label and
 * the kind of reload, hand the callable to the runner and wait for it. A discard first passes
 * through GitQuestions and comes back through its confirmation. Hunk requests are checked against
 * a fresh diff inside the callable itself, so that check and the change run in one step. The hooks
 * lead a changes card into the same coroutines and hold this object weakly.
 */
#include "TolvanUI/models/git/steps/GitActions.h"

#include <algorithm>

#include <QPointer>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {
namespace {

// One side of a hunk: the first line and the number of lines, which may be 0 for a pure insertion
// or deletion.
struct GitActionsSide {
    std::int64_t start = 0;
    std::int64_t count = 0;
};

// The range of a hunk on the side a command cuts it from: the old side (HEAD)
// for unstage, the new side (the working tree) for stage and discard.
GitActionsSide gitActionsCutSide(GitStageCommand command, std::int64_t oldStart, std::int64_t oldCount,
                                 std::int64_t newStart, std::int64_t newCount) {
    if (command == GitStageCommand::Unstage) return {oldStart, oldCount};
    return {newStart, newCount};
}

// Half-open line ranges, a count of 0 taken as one line, as the box reads them.
bool gitActionsOverlap(GitActionsSide a, GitActionsSide b) {
    const std::int64_t aEnd = a.start + std::max<std::int64_t>(a.count, 1);
    const std::int64_t bEnd = b.start + std::max<std::int64_t>(b.count, 1);
    return a.start < bEnd && b.start < aEnd;
}

bool gitActionsSameLines(const GitHunk& a, const GitHunk& b) {
    // Given both ends, std::equal also finds hunks of different length unequal, instead of reading
    // past the shorter one.
    return std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(),
                      [](const GitDiffLine& x, const GitDiffLine& y) {
                          // The newline flag counts too: a last line that only gained or lost its
                          // line end has the same text but is another change.
                          return x.kind == y.kind && x.text == y.text && x.noNewline == y.noNewline;
                      });
}

// The word completes the refusal sentence "so nothing was …", hence the past tense.
std::string gitActionsDone(GitStageCommand command) {
    switch (command) {
        case GitStageCommand::Stage: return "staged";
        case GitStageCommand::Unstage: return "unstaged";
        case GitStageCommand::Discard: return "rolled back";
    }
    return "changed";
}

QString gitActionsStageLabel(GitStageCommand command) {
    switch (command) {
        case GitStageCommand::Stage: return QStringLiteral("Staging\u2026");
        case GitStageCommand::Unstage: return QStringLiteral("Unstaging\u2026");
        case GitStageCommand::Discard: return QStringLiteral("Discarding\u2026");
    }
    return {};
}

}  // namespace

// The four references are kept and not owned, so what they refer to must outlive this object.
GitActions::GitActions(Reporter& reporter, GitState& git, GitStepRunner& runner, GitQuestions& questions,
                       QObject* parent)
    : QObject(parent), reporter_(reporter), git_(git), runner_(runner), questions_(questions) {}

// Works in two stages: first the request must agree with the hunk the user saw, then that hunk
// must be found unchanged in `current`. Both compare ranges on the cut side only, because the
// other side is counted in another version of the file and its line numbers may differ although
// the hunk is the same.
std::optional<std::string> GitActions::hunkRefusal(const GitFileDiff& current, const DiffStageRequest& sent) {
    const GitStageRequest& request = sent.request;
    if (!request.hunk) return std::nullopt;
    const std::string refused = "This hunk changed since it was shown, so nothing was " +
                                gitActionsDone(request.command) + ". Look at the file again.";
    // The size test stands before front(), which needs a path to be there.
    if (!sent.hunk || request.paths.size() != 1 || current.path != request.paths.front()) return refused;
    const GitHunk& shown = *sent.hunk;
    const GitHunkRange& asked = *request.hunk;
    const GitActionsSide wanted =
        gitActionsCutSide(request.command, asked.oldStart, asked.oldCount, asked.newStart, asked.newCount);
    const GitActionsSide seen =
        gitActionsCutSide(request.command, shown.oldStart, shown.oldCount, shown.newStart, shown.newCount);
    // The range to be sent must be that of the shown hunk; otherwise the line comparison below
    // would vouch for one hunk while the request names another.
    if (wanted.start != seen.start || wanted.count != seen.count) return refused;
    const GitHunk* match = nullptr;
    int overlapping = 0;
    for (const GitHunk& hunk : current.hunks) {
        const GitActionsSide side =
            gitActionsCutSide(request.command, hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount);
        if (!gitActionsOverlap(side, wanted)) continue;
        ++overlapping;
        if (side.start == wanted.start && side.count == wanted.count) match = &hunk;
    }
    // Nothing there at all: the box's own words for it, as a sentence.
    if (overlapping == 0)
        return request.command == GitStageCommand::Unstage
                   ? std::string("Nothing of this hunk is staged.")
                   : "Nothing of this hunk is left to " + std::string(wireName(request.command)) + ".";
    // The box takes every hunk that overlaps: only one, and the one shown.
    if (overlapping != 1 || !match || !gitActionsSameLines(*match, shown)) return refused;
    return std::nullopt;
}

// Builds the request a card would send for `shown`, with the path taken from `side` itself. The
// path and range agreement therefore holds from the start, and the answer depends only on the
// hunks in `side`.
bool GitActions::hunkApplies(GitStageCommand command, const GitHunk& shown, const GitFileDiff& side) {
    GitStageRequest request;
    request.command = command;
    request.paths = {side.path};
    request.hunk = GitHunkRange{shown.oldStart, shown.oldCount, shown.newStart, shown.newCount};
    return !hunkRefusal(side, DiffStageRequest{request, shown});
}

GitStepRunner::ReadingCall GitActions::stageCall(std::string checkout, GitStageRequest request,
                                                 std::optional<GitHunk> shown) {
    // The callable owns copies of everything it needs and touches no window state, so it does not
    // depend on the caller's arguments or on a GitActions object when it runs.
    return [checkout = std::move(checkout), request = std::move(request), shown = std::move(shown)](
               TolvanGitClient& git, TolvanGitActionClient& actions) -> GitActionResult {
        if (request.hunk) {
            // Read right before the change, on the side the box cuts from.
            const bool unstage = request.command == GitStageCommand::Unstage;
            // Must name the same pair of versions the command cuts from: HEAD against the index to
            // unstage, the index against the working tree otherwise. With another pair the line
            // numbers would be compared with the wrong text.
            const std::string base = unstage ? "HEAD" : "INDEX";
            const std::string head = unstage ? "INDEX" : "WORKTREE";
            // A hunk of several files is the box's to refuse.
            if (request.paths.size() == 1) {
                const DiffStageRequest asked{request, shown};
                // Without the shown hunk no diff is read: hunkRefusal refuses such a request
                // before it looks at the empty diff.
                const std::optional<std::string> refusal =
                    shown ? hunkRefusal(git.fileDiff(checkout, base, head, false, request.paths.front(), std::nullopt),
                                        asked)
                          : hunkRefusal(GitFileDiff{}, asked);
                // Throwing leaves before stage() is called, so a refused hunk changes nothing; the
                // code tells this refusal from other errors.
                if (refusal) throw APIError(std::string(hunkChangedCode), *refusal);
            }
        }
        // Reached by whole paths unchecked, by a hunk that passed, and by a hunk request that
        // names several paths or none.
        return actions.stage(checkout, request);
    };
}

GitStepRunner::Call GitActions::commitCall(std::string checkout, std::string message, bool amend, bool push) {
    return [checkout = std::move(checkout), message = std::move(message), amend, push](TolvanGitActionClient& c) {
        return c.commit(checkout, message, amend, push);
    };
}

GitStepRunner::Call GitActions::resolveCall(std::string checkout, std::string path,
                                            std::optional<GitConflictSide> side) {
    return [checkout = std::move(checkout), path = std::move(path), side](TolvanGitActionClient& c) {
        return c.resolveConflict(checkout, path, side);
    };
}

GitStepRunner::Call GitActions::operationCall(std::string checkout, GitOperationAction action,
                                              std::optional<std::string> message) {
    return [checkout = std::move(checkout), action, message = std::move(message)](TolvanGitActionClient& c) {
        return c.operation(checkout, action, message);
    };
}

QCoro::Task<> GitActions::discard(std::string checkout, GitStageRequest request, bool confirmed,
                                  std::optional<GitHunk> shown) {
    // All three commands come through here despite the name; only a discard stops to ask. The
    // shown hunk goes into the question, so that the confirmed step can still check it.
    if (request.command == GitStageCommand::Discard && !confirmed) {
        questions_.setPendingDiscard(
            PendingDiscard{checkout, std::move(request), std::nullopt, std::nullopt, std::move(shown)});
        co_return;
    }
    // Staging patches the cards in place; a discard changed the working tree,
    // so what shows it is read again.
    const bool statusOnly = request.command != GitStageCommand::Discard;
    // The command is read for the label and the reload before the request is moved into the call.
    const QString label = gitActionsStageLabel(request.command);
    GitStepRunner::ReadingCall call = stageCall(checkout, std::move(request), std::move(shown));
    co_await runner_.runGitStep(checkout, label, statusOnly, std::move(call));
}

void GitActions::askDiscard(PendingDiscard discard) { questions_.setPendingDiscard(std::move(discard)); }

QCoro::Task<> GitActions::confirmDiscard(PendingDiscard presented) {
    // Closed before the wait, by the id of the record the user saw. The step then uses that same
    // record, not whatever question may be open by then.
    questions_.clearPendingDiscard(presented.id());
    // Passing true gets past the question; the hunk check still runs, since the file may have
    // changed while the question was open.
    co_await discard(presented.checkout, presented.request, true, presented.shown);
}

QCoro::Task<> GitActions::takeConflictSide(std::string checkout, std::string path, GitConflictSide side) {
    // Closed before the step, so the question cannot be answered twice.
    questions_.setConflictPick(std::nullopt);
    GitStepRunner::Call call = resolveCall(checkout, std::move(path), side);
    co_await runner_.runGitStep(checkout, QStringLiteral("Resolving\u2026"), false, std::move(call));
}

QCoro::Task<std::optional<GitActionResult>> GitActions::commit(std::string checkout, std::string message, bool amend,
                                                               bool push) {
    const QString label = push ? QStringLiteral("Committing and pushing\u2026") : QStringLiteral("Committing\u2026");
    GitStepRunner::Call call = commitCall(checkout, std::move(message), amend, push);
    // The runner's answer is passed on as it is; the false asks for more than a status refresh, as
    // for a confirmed discard.
    co_return co_await runner_.runGitStep(checkout, label, false, std::move(call));
}

QString GitActions::operationLabel(GitOperationAction action) {
    switch (action) {
        case GitOperationAction::Continue: return QStringLiteral("Continuing\u2026");
        case GitOperationAction::Skip: return QStringLiteral("Skipping\u2026");
        case GitOperationAction::Abort: return QStringLiteral("Aborting\u2026");
    }
    return {};
}

QCoro::Task<std::optional<GitActionResult>> GitActions::continueOperation(std::string checkout,
                                                                          GitOperationAction action,
                                                                          std::optional<std::string> message) {
    // Read before the step, because a finished or aborted operation is gone from the status
    // afterwards and the banner could no longer name it.
    const std::optional<GitStatus> before = git_.repoStatus(checkout);
    const std::optional<GitOperation> operation = before ? before->operation : std::nullopt;
    // The window may close while the step runs. After the wait, members may be touched only once
    // this pointer has been tested.
    QPointer<GitActions> self(this);
    GitStepRunner::Call call = operationCall(checkout, action, std::move(message));
    std::optional<GitActionResult> result =
        co_await runner_.runGitStep(checkout, operationLabel(action), false, std::move(call));
    // Without a known operation there is nothing to name, so the result goes back with no banner
    // from here.
    if (!self || !result || !operation) co_return result;
    // The box's "merge done" says nothing of what was done: an abort is no
    // commit.
    if (const std::optional<QString> text = operationDoneText(*operation, action, result->status))
        reporter_.setBanner(*text);
    co_return result;
}

// Judges by the status after the step: no operation left means it ended, one still there means it
// stopped again.
std::optional<QString> GitActions::operationDoneText(GitOperation operation, GitOperationAction action,
                                                     const GitStatus& after) {
    QString title = QString::fromUtf8(commandWord(operation));
    // An empty word has no first character to raise.
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    if (!after.operation) {
        // Tested before the merge case, or an aborted merge would be announced as committed.
        if (action == GitOperationAction::Abort) return QStringLiteral("%1 aborted.").arg(title);
        if (operation == GitOperation::Merge) return QStringLiteral("Merge committed.");
        return QStringLiteral("%1 done.").arg(title);
    }
    // Still stopped: with 2 conflicted files the text says "stopped again with 2 conflicted". With
    // none, the function gives no text.
    if (const std::size_t conflicted = after.conflicted().size(); conflicted > 0)
        return QStringLiteral("%1 stopped again with %2 conflicted. Resolve them in the changes card.")
            .arg(title)
            .arg(conflicted);
    return std::nullopt;
}

GitActions::StageHook GitActions::stageHook(std::string checkout) {
    QPointer<GitActions> self(this);
    return [self, checkout](const DiffStageRequest& asked) {
        if (!self) return;
        // The request and the hunk are copied, since `asked` is only a reference from the card's
        // call and the task may outlast it.
        auto body = [self, checkout, request = asked.request, shown = asked.hunk](CancelToken) -> QCoro::Task<> {
            // Tested again because the window may be gone by the time the body runs. Passing false
            // makes a discard from a card ask first, while stage and unstage go straight on.
            if (self) co_await self->discard(checkout, request, false, shown);
        };
        TaskHandle<>::start(std::move(body));
    };
}

GitActions::RollbackHook GitActions::rollbackHook() {
    QPointer<GitActions> self(this);
    // Only raises the question, so no task is needed; the change follows from confirmDiscard.
    return [self](PendingDiscard discard) {
        if (self) self->askDiscard(std::move(discard));
    };
}

}  // namespace tolvan::ui
