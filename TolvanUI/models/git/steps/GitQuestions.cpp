/*
 * Stores the pending questions and announces their changes. The setters and clearers are thin:
 * they name a field and its signal and leave the work to two shared templates, so every kind of
 * question follows the same rules. Setting replaces whatever was there, while clearing needs the
 * id of the question that was presented. The kinds are independent of each other, so setting one
 * leaves the others pending.
 */
#include "TolvanUI/models/git/steps/GitQuestions.h"

#include <QCoreApplication>
#include <QThread>

#include "TolvanUI/models/merge/FileMergeSession.h"

namespace tolvan::ui {
namespace {

// Stores first and signals second, so a slot that reads the getter sees the new value. The signal
// goes out on every call, even when the value is empty or equal to the old one. The thread check
// is a Q_ASSERT and is gone from builds that turn asserts off.
template <class T>
void gitQuestionsSet(GitQuestionBoard* owner, std::optional<T>& field, std::optional<T> value,
                     void (GitQuestionBoard::*changed)()) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    field = std::move(value);
    (owner->*changed)();
}

// Removes the question only if it is still the one the caller presented. If question A was shown
// and B has since replaced it, a late clear with A's id leaves B in place and sends no signal.
template <class T>
void gitQuestionsClear(GitQuestionBoard* owner, std::optional<T>& field, const std::string& id,
                       void (GitQuestionBoard::*changed)()) {
    // The empty test has to come first, as id() is read through the optional.
    if (!field || field->id() != id) return;
    // The id is not read after this point, so the caller may pass a reference into the very record
    // that is dropped here.
    field.reset();
    (owner->*changed)();
}

}  // namespace

// An empty value removes the question whatever its id, unlike clearTrustQuestion(); the same holds
// for the other setters below.
void GitQuestions::setTrustQuestion(std::optional<TrustQuestion> value) {
    gitQuestionsSet(this, trustQuestion_, std::move(value), &GitQuestions::trustQuestionChanged);
}

void GitQuestions::clearTrustQuestion(const std::string& presentedId) {
    gitQuestionsClear(this, trustQuestion_, presentedId, &GitQuestions::trustQuestionChanged);
}

void GitQuestions::setNewBranchDraft(std::optional<NewBranchDraft> value) {
    gitQuestionsSet(this, newBranchDraft_, std::move(value), &GitQuestions::newBranchDraftChanged);
}

void GitQuestions::clearNewBranchDraft(const std::string& presentedId) {
    gitQuestionsClear(this, newBranchDraft_, presentedId, &GitQuestions::newBranchDraftChanged);
}

void GitQuestions::setConflictPick(std::optional<ConflictPick> value) {
    gitQuestionsSet(this, conflictPick_, std::move(value), &GitQuestions::conflictPickChanged);
}

void GitQuestions::clearConflictPick(const std::string& presentedId) {
    gitQuestionsClear(this, conflictPick_, presentedId, &GitQuestions::conflictPickChanged);
}

void GitQuestions::setConflictMerge(std::optional<ConflictMerge> value) {
    gitQuestionsSet(this, conflictMerge_, std::move(value), &GitQuestions::conflictMergeChanged);
}

void GitQuestions::clearConflictMerge(const std::string& presentedId) {
    gitQuestionsClear(this, conflictMerge_, presentedId, &GitQuestions::conflictMergeChanged);
}

void GitQuestions::setPendingDiscard(std::optional<PendingDiscard> value) {
    gitQuestionsSet(this, pendingDiscard_, std::move(value), &GitQuestions::pendingDiscardChanged);
}

void GitQuestions::clearPendingDiscard(const std::string& presentedId) {
    gitQuestionsClear(this, pendingDiscard_, presentedId, &GitQuestions::pendingDiscardChanged);
}

void GitQuestions::setPendingLeave(std::optional<PendingLeave> value) {
    gitQuestionsSet(this, pendingLeave_, std::move(value), &GitQuestions::pendingLeaveChanged);
}

void GitQuestions::clearPendingLeave(const std::string& presentedId) {
    gitQuestionsClear(this, pendingLeave_, presentedId, &GitQuestions::pendingLeaveChanged);
}

void GitQuestions::setPendingSwitch(std::optional<PendingSwitch> value) {
    gitQuestionsSet(this, pendingSwitch_, std::move(value), &GitQuestions::pendingSwitchChanged);
}

void GitQuestions::clearPendingSwitch(const std::string& presentedId) {
    gitQuestionsClear(this, pendingSwitch_, presentedId, &GitQuestions::pendingSwitchChanged);
}

// A second pick asked for while one is pending takes its place; the first is not queued.
void GitQuestions::setPendingPick(std::optional<PendingPick> value) {
    gitQuestionsSet(this, pendingPick_, std::move(value), &GitQuestions::pendingPickChanged);
}

void GitQuestions::clearPendingPick(const std::string& presentedId) {
    gitQuestionsClear(this, pendingPick_, presentedId, &GitQuestions::pendingPickChanged);
}

void GitQuestions::setStashDraft(std::optional<StashDraft> value) {
    gitQuestionsSet(this, stashDraft_, std::move(value), &GitQuestions::stashDraftChanged);
}

void GitQuestions::clearStashDraft(const std::string& presentedId) {
    gitQuestionsClear(this, stashDraft_, presentedId, &GitQuestions::stashDraftChanged);
}

void GitQuestions::setCopyIgnored(std::optional<CopyIgnoredDraft> value) {
    gitQuestionsSet(this, copyIgnored_, std::move(value), &GitQuestions::copyIgnoredChanged);
}

void GitQuestions::clearCopyIgnored(const std::string& presentedId) {
    gitQuestionsClear(this, copyIgnored_, presentedId, &GitQuestions::copyIgnoredChanged);
}

void GitQuestions::setPendingRemoval(std::optional<PendingRemoval> value) {
    gitQuestionsSet(this, pendingRemoval_, std::move(value), &GitQuestions::pendingRemovalChanged);
}

void GitQuestions::clearPendingRemoval(const std::string& presentedId) {
    gitQuestionsClear(this, pendingRemoval_, presentedId, &GitQuestions::pendingRemovalChanged);
}

}  // namespace tolvan::ui
