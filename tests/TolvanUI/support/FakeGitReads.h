/*
 * Answers a view's Git questions from public fields and logs what the view asks for. Data goes in
 * through setters that store a value and then emit the matching signal, and comes out through the
 * const getters. Loads and card openers write to the call log but leave the records alone, so a
 * test that wants a load to bring something must set it itself. Toggles and drafts that the view
 * edits behave like real state and emit on a change.
 */
#pragma once
// Git reads for the tests of a view or an area that reads a window's Git
// state: the records the test sets (each setter announces its change as the
// window's state does), and every load, opener and watch recorded in
// `calls` as "name arg…" ("loadStatus shop--fix", "openLogCard shop HEAD");
// it asks no box, and the loads finish at once. GUI thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/GitReads.h"

namespace tolvan::ui::testing {

// The fields are public so a test can prepare them before the view exists. Writing one directly
// emits nothing; once a view is connected, use the setter where there is one.
class FakeGitReads final : public GitReads {
public:
    void setEnvironment(std::optional<GitEnvironment> value) {
        // The value is stored before the signal, here and in the other setters, because a directly
        // connected slot reads the getter while the signal is being emitted.
        environment = std::move(value);
        Q_EMIT environmentChanged();
    }
    // Replaces the whole list of one repository and leaves the others. The signal goes out even if
    // the new list equals the old one.
    void setRefs(const std::string& repoId, std::vector<GitRef> list) {
        refTable.byRepo[repoId] = std::move(list);
        Q_EMIT refsChanged();
    }
    void setWorktrees(const std::string& repoId, std::vector<GitWorktree> list) {
        worktreeLists[repoId] = std::move(list);
        Q_EMIT worktreesChanged();
    }
    void setStatus(const std::string& checkout, GitStatus status) {
        statusMap[checkout] = std::move(status);
        Q_EMIT repoStatusChanged();
    }
    void setRemotes(const std::string& checkout, GitRemoteInfo info) {
        remoteMap[checkout] = std::move(info);
        Q_EMIT remotesChanged();
    }
    void setStashes(const std::string& checkout, std::vector<GitStash> list) {
        stashMap[checkout] = std::move(list);
        Q_EMIT stashesChanged();
    }
    // Swaps the entire map, so a repository left out of the argument loses its entry.
    void setActiveWorktree(std::map<std::string, std::string> map) {
        active = std::move(map);
        Q_EMIT activeWorktreeChanged();
    }

    std::optional<GitEnvironment> gitEnvironment() const override { return environment; }
    QCoro::Task<> loadGitEnvironment() override { return record("loadGitEnvironment"); }
    QCoro::Task<> checkGitAgain() override { return record("checkGitAgain"); }
    // Advice set by a test stays hidden until gitMissing() holds, so a test of the missing-Git
    // view must set up both.
    std::optional<GitMissingAdvice> missingAdvice() const override { return gitMissing() ? advice : std::nullopt; }
    void copyInstallCommand(SystemActions& system) const override {
        // Looks at advice alone, not at gitMissing(); with no advice nothing is copied and nothing
        // is logged.
        if (advice) system.copyText(advice->command);
    }

    std::vector<std::string> watchedRepoIds() const override {
        // With Git missing there is nothing to watch, whatever the test put into watched.
        return gitMissing() ? std::vector<std::string>{} : watched;
    }
    QCoro::Task<> watchGitChanges(CancelToken) override { return record("watchGitChanges"); }
    void refreshStaleCard(const std::optional<Uuid>& cardId) override {
        // Without a card the entry is the bare word, with no space after it, so a test can compare
        // it exactly.
        calls.push_back("refreshStaleCard" + (cardId ? " " + cardId->text() : std::string()));
    }

    // The origin is left out of the entry, so a test cannot tell from calls where the card was
    // opened from.
    void openCommitCard(const std::string& repoId, const std::string& hash, std::optional<CardOrigin>) override {
        calls.push_back("openCommitCard " + repoId + " " + hash);
    }
    void openLogCard(const std::string& repoId, const std::string& ref) override {
        calls.push_back("openLogCard " + repoId + " " + ref);
    }
    // Neither the link nor the card reaches the log; just the repository and ref do.
    void openGitLink(const GitLink&, const std::string& repoId, const std::string& ref, const CardModel*) override {
        calls.push_back("openGitLink " + repoId + " " + ref);
    }
    QCoro::Task<> loadGitCard(QPointer<CardModel>) override { return record("loadGitCard"); }

    bool statusDBOpen() const override { return dbOpen; }
    void setStatusDBOpen(bool open) override {
        // The view writes this itself, so an equal value ends here. Emitting anyway could send a
        // view that writes back on the signal into a loop. The two connection setters below keep
        // the same rule.
        if (open == dbOpen) return;
        dbOpen = open;
        Q_EMIT statusDBOpenChanged();
    }
    std::optional<DBConnection> editConnection() const override { return editing; }
    void setEditConnection(const std::optional<DBConnection>& connection) override {
        if (connection == editing) return;
        editing = connection;
        Q_EMIT editConnectionChanged();
    }
    std::optional<EnvConnectionDraft> envConnection() const override { return envDraft; }
    void setEnvConnection(const std::optional<EnvConnectionDraft>& draft) override {
        if (draft == envDraft) return;
        envDraft = draft;
        Q_EMIT envConnectionChanged();
    }

    // Compares ids with the main checkout path derived from the argument, so a worktree's checkout
    // can find its repository. An empty repos list gives no repository for any checkout.
    std::optional<GitRepo> repo(const std::string& checkout) const override {
        for (const GitRepo& r : repos)
            if (r.id == gitMainCheckoutPath(checkout)) return r;
        return std::nullopt;
    }
    const std::map<std::string, std::string>& activeWorktree() const override { return active; }
    void activateWorktree(const GitWorktree& worktree, bool) override {
        calls.push_back("activateWorktree " + worktree.id);
        std::map<std::string, std::string> next = active;
        // The main worktree is stored as the absence of an entry. With active holding shop ->
        // shop--fix, activating shop's main worktree leaves no entry for shop, and activating
        // shop--old instead replaces the value.
        if (worktree.isMain) next.erase(worktree.repo);
        else next[worktree.repo] = worktree.id;
        // Goes through the setter so that the views hear of the switch. Working on a copy keeps
        // the old map whole until then.
        setActiveWorktree(std::move(next));
    }

    const std::map<std::string, std::vector<GitWorktree>>& worktrees() const override { return worktreeLists; }
    // The flag and the duration are dropped, so a forced load and an ordinary one leave the same
    // entry.
    QCoro::Task<> loadWorktrees(std::string repoId, bool, Clock::Duration) override {
        return record("loadWorktrees " + repoId);
    }
    const RefTable& refs() const override { return refTable; }
    QCoro::Task<> loadRefs(std::string repoId) override { return record("loadRefs " + repoId); }
    const std::map<std::string, GitStatus>& statuses() const override { return statusMap; }
    QCoro::Task<> loadStatus(std::string checkout, bool) override { return record("loadStatus " + checkout); }
    // No entry gives nullopt, which lets a view tell remotes that were not set from a
    // GitRemoteInfo that is set but empty.
    std::optional<GitRemoteInfo> remotes(const std::string& checkout) const override {
        const auto found = remoteMap.find(checkout);
        return found == remoteMap.end() ? std::nullopt : std::optional(found->second);
    }
    QCoro::Task<> loadRemotes(std::string checkout, bool) override { return record("loadRemotes " + checkout); }
    const std::map<std::string, std::vector<GitStash>>& stashes() const override { return stashMap; }
    QCoro::Task<> loadStashes(std::string checkout, bool) override { return record("loadStashes " + checkout); }

    // Starts with a value, so the environment counts as loaded from the outset; set nullopt to
    // test a view before it is known.
    std::optional<GitEnvironment> environment = GitEnvironment{};
    std::optional<GitMissingAdvice> advice;
    std::vector<GitRepo> repos;
    std::vector<std::string> watched;
    RefTable refTable;
    std::map<std::string, std::vector<GitWorktree>> worktreeLists;
    std::map<std::string, GitStatus> statusMap;
    std::map<std::string, GitRemoteInfo> remoteMap;
    std::map<std::string, std::vector<GitStash>> stashMap;
    std::map<std::string, std::string> active;
    bool dbOpen = false;
    std::optional<DBConnection> editing;
    std::optional<EnvConnectionDraft> envDraft;
    std::vector<std::string> calls;

private:
    // The text is taken by value so that the coroutine owns it. QCoro tasks start when called, so
    // the entry is in the log even if the caller never awaits the task.
    QCoro::Task<> record(std::string call) {
        calls.push_back(std::move(call));
        co_return;
    }
};

}  // namespace tolvan::ui::testing
