#pragma once
// The Git state of one project window: what it last heard from the box of
// each repository (refs, worktrees) and checkout (status, stashes, remotes),
// which checkout it works in per repository, whether the box can run git,
// the change feed that keeps all of it current, the background fetch of
// the checkouts the user synchronised by hand, and the openers of Git cards.
// Every read goes through the window's GitLoads, one load per key at a
// time; a load's answer is dropped when a fresher status was stored while
// it was on its way. Owned by the window model for the window's
// whole life. GUI thread only; coroutines check the model, then the token,
// then their serial after every await.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/git/state/GitLink.h"
#include "TolvanUI/models/git/state/GitLoads.h"
#include "TolvanUI/models/git/state/RefTable.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan {
struct GitRepo;
struct SymbolHit;
}  // namespace tolvan

namespace tolvan::ui {

class CardLookup;
class CardModel;
class Clock;
class GitFedCard;
class GitStepRunner;
class Prefs;
class ProjectList;
class Reporter;
class SystemActions;
class WorkspaceCard;
struct CardOrigin;

// What the window offers while the box finds no git: the sentence, the
// command that installs it (to copy; nothing here runs it) and Check Again.
struct GitMissingAdvice {
    QString text;
    QString command;
    bool operator==(const GitMissingAdvice&) const = default;
};

class GitState : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kStatusAge = std::chrono::seconds(3);
    // The loads' key of a checkout's status is this and the checkout id.
    static constexpr std::string_view kStatusLoad = "status:";
    static constexpr Clock::Duration kRemotesAge = std::chrono::seconds(60);
    static constexpr Clock::Duration kStashesAge = std::chrono::seconds(30);
    static constexpr Clock::Duration kWorktreesAge = std::chrono::seconds(5);
    static constexpr std::chrono::milliseconds kChangesWait{20000};
    static constexpr Clock::Duration kChangesRetry = std::chrono::seconds(5);
    static constexpr Clock::Duration kBackgroundFetchInterval = std::chrono::seconds(600);
    static constexpr const char* kFetchingText = "Fetching\u2026";
    static constexpr const char* kFilterProblemSuffix = ". Git reads of repos with filters of their own are refused.";
    static constexpr const char* kGitFoundText = "Git is here. Repositories, changes and history are on.";
    static constexpr const char* kInstallCommand = "sudo apt install git";

    // `projects` is the window's project list (its scope follows the worktree
    // in use), `boxName` keys what this computer remembers per box.
    GitState(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName, ProjectList& projects,
             Reporter& reporter, CardLookup& cards, QObject* parent = nullptr);
    ~GitState() override;
    GitState(const GitState&) = delete;
    GitState& operator=(const GitState&) = delete;

    GitLoads& loads() const { return *loads_; }

    // Checkouts. A checkout id is a repository id (its main worktree) or the
    // repository id, "--" and a worktree's name.
    static std::string repoIdOf(const std::string& checkout);
    // The window's repository of a checkout; none when the box lists none.
    std::optional<GitRepo> repo(const std::string& checkout) const;
    const std::map<std::string, std::string>& activeWorktree() const { return activeWorktree_; }
    // The checkout the window works in for a repository.
    std::string activeCheckout(const std::string& repoId) const;
    // Makes the worktree the checkout in use of its repository, remembered
    // on this computer per box and project; `announce` says so in the banner.
    void activateWorktree(const GitWorktree& worktree, bool announce);
    // The worktree map of a saved workspace that is being applied.
    void applySavedWorktrees(std::map<std::string, std::string> worktrees);
    // Replaces the map as it is: nothing is remembered, rescoped or loaded.
    void setActiveWorktree(std::map<std::string, std::string> worktrees);
    // Reads the remembered map of the window's box and project; the caller rescopes.
    void restoreActiveWorktrees();
    QString activeWorktreesKey() const;

    // Worktrees per repository, as the box last listed them.
    const std::map<std::string, std::vector<GitWorktree>>& worktrees() const { return worktrees_; }
    std::optional<GitWorktree> worktree(const std::string& checkout) const;
    // A loaded worktree as a file root: its checkout id, name and folder.
    std::optional<FileRoot> worktreeRoot(const std::string& checkout) const;
    // A repository's loaded worktrees in the box's order; none until loaded.
    std::vector<GitWorktree> repoWorktrees(const std::string& repoId) const {
        const auto loaded = worktrees_.find(repoId);
        return loaded == worktrees_.end() ? std::vector<GitWorktree>{} : loaded->second;
    }
    // Stores a list; an equal list changes nothing and tells nobody.
    void setWorktrees(const std::string& repoId, std::vector<GitWorktree> worktrees);
    QCoro::Task<> loadWorktrees(std::string repoId, bool force = false, Clock::Duration maxAge = kWorktreesAge);
    // The .env database of the main checkout of `worktree`'s repository.
    std::optional<WorktreeDB> mainCheckoutDatabase(const GitWorktree& worktree) const;

    // Branches and tags per repository.
    const RefTable& refs() const { return refs_; }
    QCoro::Task<> loadRefs(std::string repoId);
    QCoro::Task<GitLoads::Result> fetchRefs(std::string checkout);
    // Forgets a repository's refs (it left the box).
    void dropRefs(const std::string& repoId);
    // "main", else "master", else the checked-out branch, else "HEAD".
    std::string defaultBranch(const std::string& id) const;

    // Statuses per checkout.
    const std::map<std::string, GitStatus>& statuses() const { return repoStatus_; }
    std::optional<GitStatus> repoStatus(const std::string& checkout) const;
    // Stores a status a Git step (or the fetch) answered: it counts as a
    // fresh status load, and a load still on its way is dropped.
    void setRepoStatus(const std::string& checkout, const GitStatus& status);
    QCoro::Task<> loadStatus(std::string checkout, bool force = false);

    // Remote information per checkout.
    std::optional<GitRemoteInfo> remotes(const std::string& checkout) const;
    QCoro::Task<> loadRemotes(std::string checkout, bool force = false);
    // "Fetched 7 min ago", "Never fetched", or none without remotes.
    std::optional<QString> fetchedText(const std::string& checkout, Timestamp now) const;
    static QString agoText(double seconds);

    // Stashes per checkout; a failed read leaves an empty list.
    const std::map<std::string, std::vector<GitStash>>& stashes() const { return stashes_; }
    QCoro::Task<> loadStashes(std::string checkout, bool force = false);

    // The Git environment: none until the box answered.
    const std::optional<GitEnvironment>& environment() const { return environment_; }
    bool gitMissing() const { return environment_ && environment_->isMissing(); }
    void setEnvironment(const GitEnvironment& environment);
    // Reads it once per window; later calls return at once.
    QCoro::Task<> loadGitEnvironment();
    // The read, then the banner of a git with a filter problem.
    QCoro::Task<> checkGitEnvironment();
    // Asks the box to look for git again and says what it found.
    QCoro::Task<> checkGitAgain();
    // A Git call said "git_missing".
    void markGitMissing();
    // Shown while git is missing.
    std::optional<GitMissingAdvice> missingAdvice() const;
    void copyInstallCommand(SystemActions& system) const;

    // The change feed: the watched repositories (none while git is missing),
    // the loop that follows the box's changes of them, and what a change does.
    std::vector<std::string> gitRepoIDs() const;
    QCoro::Task<> watchGitChanges(CancelToken token);
    QCoro::Task<> applyGitChanges(std::set<std::string> repoIds);
    // The Git cards of the repositories after a change of them: those on
    // screen load again, the others when they are next focused. `skip`:
    // cards the caller reloads itself.
    QCoro::Task<> refreshGitCards(std::set<std::string> repoIds, std::set<Uuid> skip = {});
    // Reads again the statuses, worktree lists, refs, stashes and remotes the
    // window holds of the repositories.
    QCoro::Task<> reloadGitState(std::set<std::string> repoIds);
    // The focused card changed: a card that missed a change loads now.
    void refreshStaleCard(const std::optional<Uuid>& cardId);
    const std::set<Uuid>& staleCards() const { return staleCards_; }

    // The background fetch of the checkouts fetched, pulled or pushed by hand.
    const std::set<std::string>& syncedByHand() const { return syncedByHand_; }
    void noteSyncedByHand(const std::string& checkout);
    void startBackgroundFetch();
    void stopBackgroundFetch();
    bool backgroundFetchRunning() const { return backgroundFetch_.isValid() && !backgroundFetch_.isDone(); }

    // Git cards and links. The openers reuse an open card showing the same
    // thing when "cards.reuseOpen" allows it.
    std::shared_ptr<WorkspaceCard> openCommitCard(const std::string& repoId, const std::string& hash,
                                                  std::optional<CardOrigin> origin);
    std::shared_ptr<WorkspaceCard> openLogCard(const std::string& repoId, std::string ref,
                                               std::optional<std::string> path, std::optional<std::string> search,
                                               std::optional<CardOrigin> origin);
    void openGitLink(const GitLink& link, const std::string& repoId, const std::string& ref, const CardModel* source);
    static CardOrigin linkOrigin(const WorkspaceCard& source, const GitLink& link, const std::string& ref);
    // Loads a diff or log card, the repository's refs first when none are
    // known; the card counts as loaded from the start.
    QCoro::Task<> loadGitCard(QPointer<CardModel> card);
    // Opens a symbol's definition; installed by the code navigation.
    using OpenDefinition = std::function<void(const SymbolHit&, const CardModel* source)>;
    void setOpenDefinition(OpenDefinition open) { openDefinition_ = std::move(open); }

    // The runner whose busy marks the background fetch sets; the window's Git
    // steps install theirs.
    void setStepRunner(GitStepRunner& runner);
    // What the repository area keeps of worktrees hears of them here: the
    // remembered map read back, and each reloaded list next to the one before.
    using WorktreesListed =
        std::function<void(const std::vector<GitWorktree>& before, const std::vector<GitWorktree>& after)>;
    void setWorktreeWatch(std::function<void()> restored, WorktreesListed listed);
    // Reads the open file cards of changed repositories again; the change
    // feed calls it before the Git reloads. Installed by the window.
    using FileCardRefresh = std::function<QCoro::Task<>(std::set<std::string> repoIds)>;
    void setFileCardRefresh(FileCardRefresh refresh) { refreshFileCards_ = std::move(refresh); }

Q_SIGNALS:
    void refsChanged();
    void worktreesChanged();
    void repoStatusChanged();
    void remotesChanged();
    void stashesChanged();
    void activeWorktreeChanged();
    void environmentChanged();

private:
    template <class Request, class Store>
    QCoro::Task<> loadGitState(std::string key, bool force, Clock::Duration maxAge, Request request, Store store,
                               std::function<void(GitState&)> failed = {});
    void storeStatus(const std::string& checkout, const GitStatus& status);
    void dropStatus(const std::string& checkout);
    void writeActiveWorktrees();
    QCoro::Task<> fetchWorktrees(std::string repoId);
    void startCardLoad(CardModel& card);
    static QCoro::Task<> backgroundFetchLoop(QPointer<GitState> self, CancelToken token);
    static QCoro::Task<> fetchInBackground(QPointer<GitState> self, CancelToken token);

    ClientCalls calls_;
    Clock& clock_;
    Prefs& prefs_;
    QString boxName_;
    ProjectList& projects_;
    Reporter& reporter_;
    CardLookup& cards_;
    QPointer<GitStepRunner> runner_;
    std::function<void()> worktreesRestored_;
    WorktreesListed worktreesListed_;
    FileCardRefresh refreshFileCards_;
    std::unique_ptr<GitLoads> loads_;
    RefTable refs_;
    std::map<std::string, std::vector<GitWorktree>> worktrees_;  // by repository id
    std::map<std::string, GitStatus> repoStatus_;                // by checkout id
    std::map<std::string, std::uint64_t> statusSerial_;          // by checkout id: moves with every store
    std::map<std::string, GitRemoteInfo> remotes_;               // by checkout id
    std::map<std::string, std::vector<GitStash>> stashes_;       // by checkout id
    std::map<std::string, std::string> activeWorktree_;          // repository id to checkout id
    std::optional<GitEnvironment> environment_;
    std::set<Uuid> staleCards_;
    std::set<std::string> syncedByHand_;
    TaskHandle<> backgroundFetch_;
    OpenDefinition openDefinition_;
};

}  // namespace tolvan::ui
