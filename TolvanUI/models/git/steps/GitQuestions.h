/*
 * Holds one optional record for each kind of question, with a getter, a setter and a clearer
 * around it. A step sets a record, the change signal tells the views, and the answer comes back
 * with the record or its id. With one slot per kind, a newer question of the same kind overwrites
 * the older one.
 */
#pragma once
// The Git questions and sheets pending in one window, kept as records: the
// board a window's Git steps leave their questions on (GitQuestionBoard
// says how setting and clearing behave). GUI thread only.

#include "TolvanUI/models/scope/questions/GitQuestionBoard.h"

namespace tolvan::ui {

class GitQuestions final : public GitQuestionBoard {
public:
    // The board starts with no question pending, since the optionals below default to empty.
    explicit GitQuestions(QObject* parent = nullptr) : GitQuestionBoard(parent) {}

    // The getters return a reference to the live field, not a snapshot. A later set or clear
    // changes what that reference shows, so code that needs the question beyond that point, such
    // as a step that suspends, must take a copy.
    const std::optional<TrustQuestion>& trustQuestion() const override { return trustQuestion_; }
    void setTrustQuestion(std::optional<TrustQuestion> value) override;
    // The id names the question that was on screen, so a sheet that closes late can't wipe out its
    // successor.
    void clearTrustQuestion(const std::string& presentedId) override;

    const std::optional<NewBranchDraft>& newBranchDraft() const override { return newBranchDraft_; }
    void setNewBranchDraft(std::optional<NewBranchDraft> value) override;
    void clearNewBranchDraft(const std::string& presentedId) override;

    const std::optional<ConflictPick>& conflictPick() const override { return conflictPick_; }
    void setConflictPick(std::optional<ConflictPick> value) override;
    void clearConflictPick(const std::string& presentedId) override;

    const std::optional<ConflictMerge>& conflictMerge() const override { return conflictMerge_; }
    void setConflictMerge(std::optional<ConflictMerge> value) override;
    void clearConflictMerge(const std::string& presentedId) override;

    const std::optional<PendingDiscard>& pendingDiscard() const override { return pendingDiscard_; }
    void setPendingDiscard(std::optional<PendingDiscard> value) override;
    void clearPendingDiscard(const std::string& presentedId) override;

    const std::optional<PendingLeave>& pendingLeave() const override { return pendingLeave_; }
    void setPendingLeave(std::optional<PendingLeave> value) override;
    void clearPendingLeave(const std::string& presentedId) override;

    const std::optional<PendingSwitch>& pendingSwitch() const override { return pendingSwitch_; }
    void setPendingSwitch(std::optional<PendingSwitch> value) override;
    void clearPendingSwitch(const std::string& presentedId) override;

    const std::optional<PendingPick>& pendingPick() const override { return pendingPick_; }
    // PickActions::askPick() fills this once the pick has passed its checks, and
    // PickActions::pick() clears it by id before it runs the step.
    void setPendingPick(std::optional<PendingPick> value) override;
    void clearPendingPick(const std::string& presentedId) override;

    const std::optional<StashDraft>& stashDraft() const override { return stashDraft_; }
    void setStashDraft(std::optional<StashDraft> value) override;
    void clearStashDraft(const std::string& presentedId) override;

    const std::optional<CopyIgnoredDraft>& copyIgnored() const override { return copyIgnored_; }
    void setCopyIgnored(std::optional<CopyIgnoredDraft> value) override;
    void clearCopyIgnored(const std::string& presentedId) override;

    const std::optional<PendingRemoval>& pendingRemoval() const override { return pendingRemoval_; }
    void setPendingRemoval(std::optional<PendingRemoval> value) override;
    void clearPendingRemoval(const std::string& presentedId) override;

private:
    // An empty optional means that nothing of this kind is pending. The fields change only through
    // the setters and clearers, which send the matching signal; writing one directly would leave
    // the views showing an old question.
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
