#pragma once
// The Git state of one project window: what it last heard from the box of
// each repository (refs, worktrees) and checkout (status, stashes, remotes)
// and which checkout it works in per repository. It holds the parts that
// keep it current and act on it: whether the box can run git (with the
// background fetch), the change feed, and the openers of Git cards.
// Every read goes through the window's GitLoads, one load per key at a
// time; a load's answer is dropped when a fresher status was stored while
// it was on its way. Owned by the window model for the window's
// whole life; views read it through GitReads. GUI thread only; coroutines
// check the model, then the token, then their serial after every await.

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
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/git/state/GitLoads.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitReads.h"

namespace tolvan {
struct GitRepo;
}  // namespace tolvan

namespace tolvan::ui {

class CardLookup;
class Clock;
class GitAvailability;
class GitCardLinks;
class GitChangeFeed;
class Prefs;
class ProjectList;
class Reporter;

class GitState : public GitReads {
    Q_OBJECT
public:
    static constexpr Clock::Duration kStatusAge = std::chrono::seconds(3);
    // The loads' key of a checkout's status is this and the checkout id.
    static constexpr std::string_view kStatusLoad = "status:";
    static constexpr Clock::Duration kRemotesAge = std::chrono::seconds(60);
    static constexpr Clock::Duration kStashesAge = std::chrono::seconds(30);

    // `projects` is the window's project list (its scope follows the worktree
    // in use), `boxName` keys what this computer remembers per box.
    GitState(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName, ProjectList& projects, Reporter& reporter,
             CardLookup& cards, QObject* parent = nullptr);
    ~GitState() override;
    GitState(const GitState&) = delete;
    GitState& operator=(const GitState&) = delete;

    // The parts the window's wiring installs hooks on and drives.
    GitLoads& loads() const { return *loads_; }
    GitAvailability& availability() const { return *availability_; }
    GitChangeFeed& feed() const { return *feed_; }
    GitCardLinks& links() const { return *links_; }

    std::optional<GitEnvironment> gitEnvironment() const override;
    QCoro::Task<> loadGitEnvironment() override;
    QCoro::Task<> checkGitAgain() override;
    std::optional<GitMissingAdvice> missingAdvice() const override;
    void copyInstallCommand(SystemActions& system) const override;

    std::vector<std::string> watchedRepoIds() const override;
    QCoro::Task<> watchGitChanges(CancelToken token) override;
    void refreshStaleCard(const std::optional<Uuid>& cardId) override;

    void openCommitCard(const std::string& repoId, const std::string& hash, std::optional<CardOrigin> origin) override;
    void openLogCard(const std::string& repoId, const std::string& ref) override;
    void openGitLink(const GitLink& link, const std::string& repoId, const std::string& ref,
                     const CardModel* source) override;
    QCoro::Task<> loadGitCard(QPointer<CardModel> card) override;

    bool statusDBOpen() const override { return statusDBOpen_; }
    void setStatusDBOpen(bool open) override;
    std::optional<DBConnection> editConnection() const override { return editConnection_; }
    void setEditConnection(const std::optional<DBConnection>& connection) override;
    std::optional<EnvConnectionDraft> envConnection() const override { return envConnection_; }
    void setEnvConnection(const std::optional<EnvConnectionDraft>& draft) override;

    // Checkouts. A checkout id is a repository id (its main worktree) or the
    // repository id, "--" and a worktree's name.
    static std::string repoIdOf(const std::string& checkout);
    // The window's repository of a checkout; none when the box lists none.
    std::optional<GitRepo> repo(const std::string& checkout) const override;
    const std::map<std::string, std::string>& activeWorktree() const override { return activeWorktree_; }
    // Makes the worktree the checkout in use of its repository, remembered
    // on this computer per box and project; `announce` says so in the banner.
    void activateWorktree(const GitWorktree& worktree, bool announce) override;
    // Makes the repository's checkout in `folder` the one in use, as a
    // picked folder is the checkout a person means: a linked worktree's
    // folder is registered through its repository, whose own id names the
    // main checkout. A worktree the box does not list yet (one made a moment
    // ago in a terminal) is taken when a later list holds it, unless the
    // checkout in use is chosen otherwise meanwhile.
    QCoro::Task<> workInFolder(std::string repoId, std::string folder);
    // The worktree map of a saved workspace that is being applied.
    void applySavedWorktrees(std::map<std::string, std::string> worktrees);
    // Replaces the map as it is: nothing is remembered, rescoped or loaded.
    void setActiveWorktree(std::map<std::string, std::string> worktrees);
    // Reads the remembered map of the window's box and project; the caller rescopes.
    void restoreActiveWorktrees();
    QString activeWorktreesKey() const;

    // Worktrees per repository, as the box last listed them.
    const std::map<std::string, std::vector<GitWorktree>>& worktrees() const override { return worktrees_; }
    // Stores a list; an equal list changes nothing and tells nobody.
    void setWorktrees(const std::string& repoId, std::vector<GitWorktree> worktrees);
    QCoro::Task<> loadWorktrees(std::string repoId, bool force = false,
                                Clock::Duration maxAge = kWorktreesAge) override;

    // Branches and tags per repository.
    const RefTable& refs() const override { return refs_; }
    QCoro::Task<> loadRefs(std::string repoId) override;
    QCoro::Task<GitLoads::Result> fetchRefs(std::string checkout);
    // Forgets a repository's refs (it left the box).
    void dropRefs(const std::string& repoId);

    // Statuses per checkout.
    const std::map<std::string, GitStatus>& statuses() const override { return repoStatus_; }
    // Stores a status a Git step (or the fetch) answered: it counts as a
    // fresh status load, and a load still on its way is dropped.
    void setRepoStatus(const std::string& checkout, const GitStatus& status);
    QCoro::Task<> loadStatus(std::string checkout, bool force = false) override;

    // Remote information per checkout.
    std::optional<GitRemoteInfo> remotes(const std::string& checkout) const override;
    QCoro::Task<> loadRemotes(std::string checkout, bool force = false) override;

    // Stashes per checkout; a failed read leaves an empty list.
    const std::map<std::string, std::vector<GitStash>>& stashes() const override { return stashes_; }
    QCoro::Task<> loadStashes(std::string checkout, bool force = false) override;

    // What the repository area keeps of worktrees hears of them here: the
    // remembered map read back, and each reloaded list next to the one before.
    using WorktreesListed =
        std::function<void(const std::vector<GitWorktree>& before, const std::vector<GitWorktree>& after)>;
    void setWorktreeWatch(std::function<void()> restored, WorktreesListed listed);

private:
    template <class Request, class Store>
    QCoro::Task<> loadGitState(std::string key, bool force, Clock::Duration maxAge, Request request, Store store,
                               std::function<void(GitState&)> failed = {});
    void storeStatus(const std::string& checkout, const GitStatus& status);
    void dropStatus(const std::string& checkout);
    void writeActiveWorktrees();
    // Activates the worktree of the wanted folder when the repository's list
    // holds it; true when it did, or when nothing is wanted any more.
    bool takeWantedFolder();
    QCoro::Task<> fetchWorktrees(std::string repoId);

    ClientCalls calls_;
    Clock& clock_;
    Prefs& prefs_;
    QString boxName_;
    ProjectList& projects_;
    Reporter& reporter_;
    std::function<void()> worktreesRestored_;
    WorktreesListed worktreesListed_;
    std::unique_ptr<GitLoads> loads_;
    RefTable refs_;
    std::map<std::string, std::vector<GitWorktree>> worktrees_;  // by repository id
    std::map<std::string, GitStatus> repoStatus_;                // by checkout id
    std::map<std::string, std::uint64_t> statusSerial_;          // by checkout id: moves with every store
    std::map<std::string, GitRemoteInfo> remotes_;               // by checkout id
    std::map<std::string, std::vector<GitStash>> stashes_;       // by checkout id
    std::map<std::string, std::string> activeWorktree_;          // repository id to checkout id
    struct WantedFolder {
        std::string repoId;
        std::string folder;  // canonical
    };
    std::optional<WantedFolder> wantedFolder_;  // picked, not listed by the box yet
    bool statusDBOpen_ = false;
    std::optional<DBConnection> editConnection_;
    std::optional<EnvConnectionDraft> envConnection_;
    std::unique_ptr<GitAvailability> availability_;
    std::unique_ptr<GitChangeFeed> feed_;
    std::unique_ptr<GitCardLinks> links_;
};

}  // namespace tolvan::ui
