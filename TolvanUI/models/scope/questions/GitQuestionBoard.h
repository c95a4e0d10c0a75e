#pragma once
// The Git questions and sheets pending in one window, at most one of each
// kind, as a view sees them: an action that needs a decision leaves its
// record here and returns; the dialog that shows it calls the answer with
// the record it presented and clears it by that record's id. Setting a
// record (also an equal one) notifies, so a new question always replaces
// the dialog showing; clearing by id leaves a newer record alone. The
// window's GitQuestions implements it. GUI thread only.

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

class GitQuestionBoard : public QObject {
    Q_OBJECT
public:
    explicit GitQuestionBoard(QObject* parent = nullptr) : QObject(parent) {}

    virtual const std::optional<TrustQuestion>& trustQuestion() const = 0;
    virtual void setTrustQuestion(std::optional<TrustQuestion> value) = 0;
    // Clears the record only while it is the one with `presentedId`.
    virtual void clearTrustQuestion(const std::string& presentedId) = 0;

    virtual const std::optional<NewBranchDraft>& newBranchDraft() const = 0;
    virtual void setNewBranchDraft(std::optional<NewBranchDraft> value) = 0;
    virtual void clearNewBranchDraft(const std::string& presentedId) = 0;

    virtual const std::optional<ConflictPick>& conflictPick() const = 0;
    virtual void setConflictPick(std::optional<ConflictPick> value) = 0;
    virtual void clearConflictPick(const std::string& presentedId) = 0;

    virtual const std::optional<ConflictMerge>& conflictMerge() const = 0;
    virtual void setConflictMerge(std::optional<ConflictMerge> value) = 0;
    virtual void clearConflictMerge(const std::string& presentedId) = 0;

    virtual const std::optional<PendingDiscard>& pendingDiscard() const = 0;
    virtual void setPendingDiscard(std::optional<PendingDiscard> value) = 0;
    virtual void clearPendingDiscard(const std::string& presentedId) = 0;

    virtual const std::optional<PendingLeave>& pendingLeave() const = 0;
    virtual void setPendingLeave(std::optional<PendingLeave> value) = 0;
    virtual void clearPendingLeave(const std::string& presentedId) = 0;

    virtual const std::optional<PendingSwitch>& pendingSwitch() const = 0;
    virtual void setPendingSwitch(std::optional<PendingSwitch> value) = 0;
    virtual void clearPendingSwitch(const std::string& presentedId) = 0;

    virtual const std::optional<PendingPick>& pendingPick() const = 0;
    virtual void setPendingPick(std::optional<PendingPick> value) = 0;
    virtual void clearPendingPick(const std::string& presentedId) = 0;

    virtual const std::optional<StashDraft>& stashDraft() const = 0;
    virtual void setStashDraft(std::optional<StashDraft> value) = 0;
    virtual void clearStashDraft(const std::string& presentedId) = 0;

    virtual const std::optional<CopyIgnoredDraft>& copyIgnored() const = 0;
    virtual void setCopyIgnored(std::optional<CopyIgnoredDraft> value) = 0;
    virtual void clearCopyIgnored(const std::string& presentedId) = 0;

    virtual const std::optional<PendingRemoval>& pendingRemoval() const = 0;
    virtual void setPendingRemoval(std::optional<PendingRemoval> value) = 0;
    virtual void clearPendingRemoval(const std::string& presentedId) = 0;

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
};

}  // namespace tolvan::ui
