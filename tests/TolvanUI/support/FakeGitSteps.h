/*
 * Turns each Git verb a view asks for into one line of text, so a test can check the verb and its
 * options by comparing strings. Options become trailing words that are present or missing, and
 * questions appear by their id. No verb changes the busy map or the question board: tests drive
 * the first with setBusy() and the second through questions(). The steps that return a
 * GitActionResult log themselves and then hand back whatever the test put into result.
 */
#pragma once
// Git steps for the tests of a view or an area that asks a window for Git
// steps: the busy checkouts the test sets (announced as the window's steps
// announce them), the window's real question records, and every verb
// recorded in `calls` as "name arg…" ("pull shop ffOnly", "remove branch
// shop old"); it asks no box, and a step that answers a result answers
// `result` (none by default: the step did not run). GUI thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui::testing {

// The log is in call order across all verbs, so a test can also check that one step was asked for
// before another.
class FakeGitSteps final : public GitStepAreas {
public:
    void setBusy(const std::string& checkout, std::optional<QString> label) {
        // A label marks the checkout busy or replaces its label; nullopt removes the entry. The
        // signal is emitted in both cases, even when nothing was there to remove.
        if (label) busy[checkout] = *label;
        else busy.erase(checkout);
        Q_EMIT gitBusyChanged();
    }

    const std::map<std::string, QString>& gitBusy() const override { return busy; }
    // Hands out a mutable reference from a const method, so both the view and the test can post
    // and clear questions on the same board.
    GitQuestions& questions() const override { return board; }
    void openChanges(const std::string& checkout) override { calls.push_back("openChanges " + checkout); }

    QCoro::Task<> fetch(std::string checkout) override { return record("fetch " + checkout); }
    QCoro::Task<> pull(std::string checkout, GitPullMode mode) override {
        // Any mode other than Rebase is written as ffOnly, so a mode added to the enum would need
        // its own word here.
        return record("pull " + checkout + (mode == GitPullMode::Rebase ? " rebase" : " ffOnly"));
    }
    QCoro::Task<> push(std::string checkout, bool force) override {
        return record("push " + checkout + (force ? " force" : ""));
    }
    QCoro::Task<> updateBranch(std::string branch, std::string repoId) override {
        return record("updateBranch " + branch + " " + repoId);
    }
    QCoro::Task<> newBranch(std::string checkout, std::string name, std::optional<std::string> from,
                            bool switchTo) override {
        // The optional parts come in a fixed order. A new branch fix in shop, started from main
        // and switched to, gives "newBranch shop fix from main switch"; without both options it is
        // "newBranch shop fix".
        return record("newBranch " + checkout + " " + name + (from ? " from " + *from : "") +
                      (switchTo ? " switch" : ""));
    }
    QCoro::Task<> goToCheckedOutWorktree(std::string branch, std::string repoId) override {
        return record("goToCheckedOutWorktree " + branch + " " + repoId);
    }
    QCoro::Task<> answerSwitch(PendingSwitch presented, GitDirtySwitch dirty) override {
        // An answer that is neither stash nor carry adds no word, so the entry ends with the
        // question's id.
        const char* word = dirty == GitDirtySwitch::Stash ? " stash" : dirty == GitDirtySwitch::Carry ? " carry" : "";
        // The question stays on the board after the answer. A test that expects it to disappear
        // has to clear it itself.
        return record("answerSwitch " + presented.id() + word);
    }
    QCoro::Task<> switchAnyway(PendingLeave presented) override { return record("switchAnyway " + presented.id()); }
    void makeBranchFirst(const PendingLeave& presented) override {
        calls.push_back("makeBranchFirst " + presented.id());
    }

    StageHook stageHook(std::string checkout) override {
        // Making the hook logs nothing; each call of it adds one "stage" entry. The checkout is
        // copied into the hook, but the fake is held by pointer and must outlive it.
        return [this, checkout](const DiffStageRequest&) { calls.push_back("stage " + checkout); };
    }
    RollbackHook rollbackHook() override {
        // The checkout comes from the discard passed in, not from the time the hook was made, so
        // one hook serves several checkouts.
        return [this](PendingDiscard discard) { calls.push_back("rollback " + discard.checkout); };
    }
    QCoro::Task<> confirmDiscard(PendingDiscard presented) override {
        return record("confirmDiscard " + presented.id());
    }
    QCoro::Task<> takeConflictSide(std::string checkout, std::string path, GitConflictSide side) override {
        return record("takeConflictSide " + checkout + " " + path +
                      (side == GitConflictSide::Ours ? " ours" : " theirs"));
    }
    // The message is written unquoted between the checkout and the flags: "commit shop Fix typo
    // amend push". A message that itself ends in "amend" therefore looks the same as the flag.
    QCoro::Task<std::optional<GitActionResult>> commit(std::string checkout, std::string message, bool amend,
                                                       bool push) override {
        calls.push_back("commit " + checkout + " " + message + (amend ? " amend" : "") + (push ? " push" : ""));
        // Returns a copy of the field, so the same result answers later steps too until the test
        // changes it.
        co_return result;
    }
    QCoro::Task<std::optional<GitActionResult>> continueOperation(std::string checkout, GitOperationAction action,
                                                                  std::optional<std::string> message) override {
        // Whatever is neither Continue nor Skip is written as abort.
        const char* word = action == GitOperationAction::Continue ? " continue"
                           : action == GitOperationAction::Skip   ? " skip"
                                                                  : " abort";
        calls.push_back("continueOperation " + checkout + word + (message ? " " + *message : ""));
        co_return result;
    }

    QCoro::Task<> makeWorktree(std::string repoId, std::string branch, bool newBranch,
                               std::optional<std::string> from) override {
        // "new" stands for a branch to be created: "makeWorktree shop fix new from main" against
        // "makeWorktree shop fix" for an existing one.
        return record("makeWorktree " + repoId + " " + branch + (newBranch ? " new" : "") +
                      (from ? " from " + *from : ""));
    }
    void stashDraft(const std::string& checkout) override { calls.push_back("stashDraft " + checkout); }
    QCoro::Task<std::optional<GitActionResult>> stash(std::string checkout,
                                                      std::optional<std::string> message) override {
        calls.push_back("stash " + checkout + (message ? " " + *message : ""));
        co_return result;
    }
    QCoro::Task<std::optional<GitActionResult>> applyStash(std::string checkout, GitStash stash,
                                                           GitStashAction action) override {
        // The verb itself tells pop from apply, and the stash is named by its index: popping index
        // 0 in shop gives "popStash shop 0".
        calls.push_back(std::string(action == GitStashAction::Pop ? "popStash " : "applyStash ") + checkout + " " +
                        std::to_string(stash.index));
        co_return result;
    }
    QCoro::Task<> offerIgnoredFiles(GitWorktree worktree) override {
        return record("offerIgnoredFiles " + worktree.id);
    }
    QCoro::Task<> copyIgnoredFiles(GitWorktree worktree, std::vector<std::string> paths) override {
        std::string call = "copyIgnoredFiles " + worktree.id;
        // Paths follow in the order given, each after one space. An empty list leaves just the
        // worktree id.
        for (const std::string& path : paths) call += " " + path;
        return record(std::move(call));
    }

    // Logs the request without making a ConflictMerge, so a test of the merge view has to supply
    // one.
    QCoro::Task<> openConflictMerge(std::string checkout, std::string path) override {
        return record("openConflictMerge " + checkout + " " + path);
    }
    QCoro::Task<> applyConflictMerge(ConflictMerge merge, bool overwrite) override {
        return record("applyConflictMerge " + merge.id() + (overwrite ? " overwrite" : ""));
    }
    void cancelConflictMerge(const ConflictMerge& merge, bool force) override {
        calls.push_back("cancelConflictMerge " + merge.id() + (force ? " force" : ""));
    }

    // Logs the commit hash but not the card, and posts no PendingPick; pick() is logged under the
    // id of the one it is given.
    void askPick(GitPick pick, const CardModel&, const GitCommit& commit) override {
        calls.push_back(std::string(pick == GitPick::CherryPick ? "askCherryPick " : "askRevert ") + commit.hash);
    }
    QCoro::Task<> pick(PendingPick pending) override { return record("pick " + pending.id()); }
    QCoro::Task<> remove(PendingRemoval removal) override { return record("remove " + removal.id()); }

    std::map<std::string, QString> busy;
    std::optional<GitActionResult> result;
    std::vector<std::string> calls;

private:
    // Used by the steps that answer nothing. Those with a result push to calls directly, since
    // their coroutine has to return a value.
    QCoro::Task<> record(std::string call) {
        calls.push_back(std::move(call));
        co_return;
    }

    // Mutable because questions() is const in the interface yet returns a reference the caller may
    // change.
    mutable GitQuestions board;
};

}  // namespace tolvan::ui::testing
