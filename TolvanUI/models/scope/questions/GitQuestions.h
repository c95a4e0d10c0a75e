/*
 * Holds eleven independent slots, each an optional record with its own getter, setter, clear by id
 * and signal, so a pending discard and a pending switch can stand side by side. The signals carry
 * no value: a view connects to the one for its kind and reads the getter again when it fires. A
 * dialog keeps the id of the record it presented and clears with that one, since the slot's
 * current id may belong to a later question.
 */
#pragma once
// The Git questions and sheets pending in one window, at most one of each
// kind: an action that needs a decision leaves its record here and returns;
// the dialog that shows it calls the answer with the record it presented.
// Setting a record (also an equal one) notifies, so a new question always
// replaces the dialog showing; clearing by id leaves a newer record alone.
// GUI thread only.

#include <optional>
#include <string>

#include <QObject>

#include "TolvanUI/models/scope/questions/ConflictMerge.h"
#include "TolvanUI/models/scope/questions/ConflictPick.h"
#include "TolvanUI/models/scope/questions/CopyIgnoredDraft.h"
#include "TolvanUI/models/scope/questions/NewBranchDraft.h"
#include "TolvanUI/models/scope/questions/PendingDiscard.h"
#include "TolvanUI/models/scope/questions/PendingLeave.h"
#include "TolvanUI/models/scope/questions/PendingPick.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"
#include "TolvanUI/models/scope/questions/PendingSwitch.h"
#include "TolvanUI/models/scope/questions/StashDraft.h"
#include "TolvanUI/models/scope/questions/TrustQuestion.h"

namespace tolvan::ui {

class GitQuestions : public QObject {
    Q_OBJECT
public:
    explicit GitQuestions(QObject* parent = nullptr) : QObject(parent) {}

    // Refers to the stored optional itself, so a later set or clear shows through the reference;
    // copy the record before a step that may replace it, such as an await.
    const std::optional<TrustQuestion>& trustQuestion() const { return trustQuestion_; }
    void setTrustQuestion(std::optional<TrustQuestion> value);
    // Clears the record only while it is the one with `presentedId`.
    void clearTrustQuestion(const std::string& presentedId);

    const std::optional<NewBranchDraft>& newBranchDraft() const { return newBranchDraft_; }
    void setNewBranchDraft(std::optional<NewBranchDraft> value);
    void clearNewBranchDraft(const std::string& presentedId);

    const std::optional<ConflictPick>& conflictPick() const { return conflictPick_; }
    void setConflictPick(std::optional<ConflictPick> value);
    // The id joins checkout and path with a colon: checkout wt1 and path src/a.cpp give
    // wt1:src/a.cpp.
    void clearConflictPick(const std::string& presentedId);

    // Copies of this record share one FileMergeSession through its shared_ptr, while the etag, the
    // error and the flags belong to each copy.
    const std::optional<ConflictMerge>& conflictMerge() const { return conflictMerge_; }
    // The getter is const, so changing a flag such as askCancel takes a copy of the record, edited
    // and set back here.
    void setConflictMerge(std::optional<ConflictMerge> value);
    // The id holds checkout and path alone, so it does not tell a merge from a later one of the
    // same file.
    void clearConflictMerge(const std::string& presentedId);

    const std::optional<PendingDiscard>& pendingDiscard() const { return pendingDiscard_; }
    void setPendingDiscard(std::optional<PendingDiscard> value);
    void clearPendingDiscard(const std::string& presentedId);

    const std::optional<PendingLeave>& pendingLeave() const { return pendingLeave_; }
    void setPendingLeave(std::optional<PendingLeave> value);
    void clearPendingLeave(const std::string& presentedId);

    const std::optional<PendingSwitch>& pendingSwitch() const { return pendingSwitch_; }
    void setPendingSwitch(std::optional<PendingSwitch> value);
    void clearPendingSwitch(const std::string& presentedId);

    const std::optional<PendingPick>& pendingPick() const { return pendingPick_; }
    void setPendingPick(std::optional<PendingPick> value);
    void clearPendingPick(const std::string& presentedId);

    const std::optional<StashDraft>& stashDraft() const { return stashDraft_; }
    void setStashDraft(std::optional<StashDraft> value);
    void clearStashDraft(const std::string& presentedId);

    const std::optional<CopyIgnoredDraft>& copyIgnored() const { return copyIgnored_; }
    void setCopyIgnored(std::optional<CopyIgnoredDraft> value);
    // The id is that of the offer's worktree, so two offers for one worktree share it whatever
    // files they list.
    void clearCopyIgnored(const std::string& presentedId);

    const std::optional<PendingRemoval>& pendingRemoval() const { return pendingRemoval_; }
    void setPendingRemoval(std::optional<PendingRemoval> value);
    void clearPendingRemoval(const std::string& presentedId);

Q_SIGNALS:
    void trustQuestionChanged();
    void newBranchDraftChanged();
    void conflictPickChanged();
    void conflictMergeChanged();
    void pendingDiscardChanged();
    void pendingLeaveChanged();
    void pendingSwitchChanged();
    void pendingPickChanged();
    void stashDraftChanged();
    void copyIgnoredChanged();
    void pendingRemovalChanged();

private:
    // The slots start empty and are private, so outside code changes them only through the setters
    // and clears; new code in this class that assigns one directly must also emit its signal, or
    // the dialog keeps showing the old record.
    std::optional<TrustQuestion> trustQuestion_;
    std::optional<NewBranchDraft> newBranchDraft_;
    std::optional<ConflictPick> conflictPick_;
    std::optional<ConflictMerge> conflictMerge_;
    std::optional<PendingDiscard> pendingDiscard_;
    std::optional<PendingLeave> pendingLeave_;
    std::optional<PendingSwitch> pendingSwitch_;
    std::optional<PendingPick> pendingPick_;
    std::optional<StashDraft> stashDraft_;
    std::optional<CopyIgnoredDraft> copyIgnored_;
    std::optional<PendingRemoval> pendingRemoval_;
};

}  // namespace tolvan::ui
