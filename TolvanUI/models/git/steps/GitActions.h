#pragma once
// The window's steps for the everyday changes of a checkout: stage, unstage
// and discard of files or of one hunk, commit (with amend and push), taking
// one side of a conflicted file, and continuing, skipping or aborting a
// stopped merge, rebase, cherry-pick or revert. Each step is one request
// handed to the Git step runner with its label; a discard asks first. A hunk
// acts only while the box's current diff holds an identical hunk: the step
// reads that diff right before it sends, and refuses with a sentence when
// the hunk changed. The hooks are what a changes card calls. GUI thread
// only; the hunk check is pure.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/git/status/GitOperation.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitdiff/GitHunk.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/scope/questions/DiffStageRequest.h"

namespace tolvan {
struct GitFileDiff;
}

namespace tolvan::ui {

class GitState;
class Reporter;
class GitQuestions;
struct PendingDiscard;

class GitActions : public QObject {
    Q_OBJECT
public:
    // What a changes card calls: the hooks of the window's Git steps.
    using StageHook = GitStepAreas::StageHook;
    using RollbackHook = GitStepAreas::RollbackHook;

    GitActions(Reporter& reporter, GitState& git, GitStepRunner& runner, GitQuestions& questions,
               QObject* parent = nullptr);

    // Steps: one request each, for the runner.
    static GitStepRunner::ReadingCall stageCall(std::string checkout, GitStageRequest request,
                                                std::optional<GitHunk> shown);
    static GitStepRunner::Call commitCall(std::string checkout, std::string message, bool amend, bool push);
    static GitStepRunner::Call resolveCall(std::string checkout, std::string path, std::optional<GitConflictSide> side);
    static GitStepRunner::Call operationCall(std::string checkout, GitOperationAction action,
                                             std::optional<std::string> message);

    // Stage and unstage run at once and patch the open changes cards in
    // place; a discard that is not confirmed leaves the question and sends
    // nothing; a confirmed one reloads what it touched.
    QCoro::Task<> discard(std::string checkout, GitStageRequest request, bool confirmed,
                          std::optional<GitHunk> shown = std::nullopt);
    // The rollback question: raised by a card, confirmed with the record it
    // presented (which closes it).
    void askDiscard(PendingDiscard discard);
    QCoro::Task<> confirmDiscard(PendingDiscard presented);
    // Closes the side question, also when the checkout then is busy.
    QCoro::Task<> takeConflictSide(std::string checkout, std::string path, GitConflictSide side);
    // "Committing…", or "Committing and pushing…" with push; the result when
    // the commit ran and succeeded.
    QCoro::Task<std::optional<GitActionResult>> commit(std::string checkout, std::string message, bool amend,
                                                       bool push);
    // "Continuing…", "Skipping…" or "Aborting…"; `message` is a merge
    // commit's own message. The result when the step ran and succeeded.
    QCoro::Task<std::optional<GitActionResult>> continueOperation(std::string checkout, GitOperationAction action,
                                                                  std::optional<std::string> message = std::nullopt);
    static QString operationLabel(GitOperationAction action);
    // The banner after a continue, skip or abort of `operation` that the box
    // answered with `after`; none leaves git's own last line (a stop at an
    // edit step, say).
    static std::optional<QString> operationDoneText(GitOperation operation, GitOperationAction action,
                                                    const GitStatus& after);

    // Hooks for a changes card of `checkout`; they hold the window weakly
    // and do nothing once it is gone.
    StageHook stageHook(std::string checkout);
    RollbackHook rollbackHook();

    // Why a request may not act on `current`, the box's diff of its file on
    // the side the command cuts from (the index against the working tree for
    // stage and discard, HEAD against the index for unstage). Whole paths
    // always may. A hunk may only with the hunk as shown, when `current` is
    // the diff of the request's one path, exactly one hunk there overlaps
    // the request's range on that side, and that hunk has the shown hunk's
    // range on that side and the same lines. The one hunk-identity check:
    // the step runs it right before it sends.
    static std::optional<std::string> hunkRefusal(const GitFileDiff& current, const DiffStageRequest& asked);
    // Whether the command would take `shown` (a hunk of the working tree
    // against HEAD) out of `side`, the file's diff on the side the command
    // cuts from: HEAD against the index to unstage, the index against the
    // working tree to stage or discard.
    static bool hunkApplies(GitStageCommand command, const GitHunk& shown, const GitFileDiff& side);

private:
    Reporter& reporter_;
    GitState& git_;
    GitStepRunner& runner_;
    GitQuestions& questions_;
};

}  // namespace tolvan::ui
