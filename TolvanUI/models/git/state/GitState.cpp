// The window's Git state: checkouts and the worktree in use, and the loads
// of refs, worktrees, statuses, remotes and stashes through the load gate.

#include "TolvanUI/models/git/state/GitState.h"

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitChangeFeed.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {
namespace {

// The outcome of a load whose GitState went while it waited. It uses the cancelled code, so it can
// be told apart from an error the box gave.
APIError gitStateClosed() { return APIError(std::string(cancelledCode), "The window closed."); }

}  // namespace

// The parts get a reference to this object while it is still being built, so their constructors
// may keep it but must not call into it. Outside callbacks are installed in the body, once the
// parts exist.
GitState::GitState(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName, ProjectList& projects,
                   Reporter& reporter, CardLookup& cards, QObject* parent)
    : GitReads(parent),
      calls_(std::move(calls)),
      clock_(clock),
      prefs_(prefs),
      boxName_(std::move(boxName)),
      projects_(projects),
      reporter_(reporter),
      loads_(std::make_unique<GitLoads>(clock)),
      availability_(std::make_unique<GitAvailability>(*this, calls_, clock, projects, reporter)),
      feed_(std::make_unique<GitChangeFeed>(*this, calls_, clock, projects, cards)),
      links_(std::make_unique<GitCardLinks>(*this, cards)) {
    connect(availability_.get(), &GitAvailability::environmentChanged, this, &GitReads::environmentChanged);
    // Tells the project list which folder stands in for a repository's root. No answer means the
    // root itself: for a folder that is no repository, or a repository without an entry in
    // activeWorktree_.
    projects_.setRootCheckout([this](const FileRoot& root) -> std::optional<FileRoot> {
        if (!root.isRepo) return std::nullopt;
        const auto active = activeWorktree_.find(root.id);
        if (active == activeWorktree_.end()) return std::nullopt;
        return worktreeRoot(active->second);
    });
}

GitState::~GitState() {
    // The callback captures this object and the project list is not owned here, so it must be
    // taken back before the members go.
    projects_.setRootCheckout({});
    availability_->stopBackgroundFetch();
}

// Either callback may be empty. The first runs after each restore of the remembered worktrees; the
// second gets the previous and the new list of a repository, from its second list on.
void GitState::setWorktreeWatch(std::function<void()> restored, WorktreesListed listed) {
    worktreesRestored_ = std::move(restored);
    worktreesListed_ = std::move(listed);
}

std::optional<GitEnvironment> GitState::gitEnvironment() const { return availability_->environment(); }

QCoro::Task<> GitState::loadGitEnvironment() { return availability_->loadGitEnvironment(); }

QCoro::Task<> GitState::checkGitAgain() { return availability_->checkGitAgain(); }

std::optional<GitMissingAdvice> GitState::missingAdvice() const { return availability_->missingAdvice(); }

void GitState::copyInstallCommand(SystemActions& system) const { availability_->copyInstallCommand(system); }

std::vector<std::string> GitState::watchedRepoIds() const { return feed_->gitRepoIDs(); }

QCoro::Task<> GitState::watchGitChanges(CancelToken token) { return feed_->watchGitChanges(std::move(token)); }

void GitState::refreshStaleCard(const std::optional<Uuid>& cardId) { feed_->refreshStaleCard(cardId); }

void GitState::openCommitCard(const std::string& repoId, const std::string& hash, std::optional<CardOrigin> origin) {
    links_->openCommitCard(repoId, hash, std::move(origin));
}

void GitState::openLogCard(const std::string& repoId, const std::string& ref) {
    links_->openLogCard(repoId, ref, std::nullopt, std::nullopt, std::nullopt);
}

void GitState::openGitLink(const GitLink& link, const std::string& repoId, const std::string& ref,
                           const CardModel* source) {
    links_->openGitLink(link, repoId, ref, source);
}

QCoro::Task<> GitState::loadGitCard(QPointer<CardModel> card) { return links_->loadGitCard(std::move(card)); }

void GitState::setStatusDBOpen(bool open) {
    setIfChanged<GitReads>(this, statusDBOpen_, open, &GitReads::statusDBOpenChanged);
}

void GitState::setEditConnection(const std::optional<DBConnection>& connection) {
    setIfChanged<GitReads>(this, editConnection_, connection, &GitReads::editConnectionChanged);
}

void GitState::setEnvConnection(const std::optional<EnvConnectionDraft>& draft) {
    setIfChanged<GitReads>(this, envConnection_, draft, &GitReads::envConnectionChanged);
}

// Turns the id of a checkout into the id of its repository. Refs are held by this id, statuses,
// remotes and stashes by checkout, so the two must not be mixed up as keys.
std::string GitState::repoIdOf(const std::string& checkout) { return gitMainCheckoutPath(checkout); }

// Accepts the id of a linked worktree as well as that of the repository, since both lead to the
// same id. Gives none for a repository the project list does not hold.
std::optional<GitRepo> GitState::repo(const std::string& checkout) const {
    const std::string id = repoIdOf(checkout);
    for (const GitRepo& r : projects_.allRepos())
        if (r.id == id) return r;
    return std::nullopt;
}

// The choice is remembered per box and per project, so one repository can have different worktrees
// in use in two projects. Both names go through keyPart before they are joined with dots.
QString GitState::activeWorktreesKey() const {
    return QStringLiteral("worktrees.active.") + Prefs::keyPart(boxName_) + QLatin1Char('.') +
           Prefs::keyPart(QString::fromStdString(projects_.projectId().value_or("")));
}

// Changes only what the window holds and signals only a real change. Writing the preferences is
// left to the caller, because a fallback after a vanished worktree must not overwrite the
// remembered choice.
void GitState::setActiveWorktree(std::map<std::string, std::string> worktrees) {
    if (worktrees == activeWorktree_) return;
    activeWorktree_ = std::move(worktrees);
    Q_EMIT activeWorktreeChanged();
}

// Writes the whole map, so a repository that went back to its main checkout also loses its stored
// entry.
void GitState::writeActiveWorktrees() {
    std::map<QString, QString> stored;
    for (const auto& [repoId, checkout] : activeWorktree_)
        stored[QString::fromStdString(repoId)] = QString::fromStdString(checkout);
    prefs_.setStringMap(activeWorktreesKey(), stored);
}

// Replaces the whole map with what is stored for the current box and project; with nothing stored,
// each repository is back on its main checkout. A folder still waited for is forgotten, as it
// belonged to the state before. The callback runs even when the map did not change.
void GitState::restoreActiveWorktrees() {
    wantedFolder_.reset();
    std::map<std::string, std::string> restored;
    if (const auto stored = prefs_.stringMapValue(activeWorktreesKey()))
        for (const auto& [repoId, checkout] : *stored) restored[repoId.toStdString()] = checkout.toStdString();
    setActiveWorktree(std::move(restored));
    if (worktreesRestored_) worktreesRestored_();
}

void GitState::activateWorktree(const GitWorktree& worktree, bool announce) {
    wantedFolder_.reset();
    std::map<std::string, std::string> next = activeWorktree_;
    // The main checkout is stored as no entry at all. With {"/src/app": "/src/app-fix"}, choosing
    // the main checkout of "/src/app" leaves an empty map.
    if (worktree.isMain) next.erase(worktree.repo);
    else next[worktree.repo] = worktree.id;
    // The map must be new before the project list is scoped, as the callback installed in the
    // constructor reads it to pick the folder of a root.
    setActiveWorktree(std::move(next));
    writeActiveWorktrees();
    projects_.scopeToProject();
    if (announce) {
        QString text = QStringLiteral("Working in ") + QString::fromStdString(worktree.name);
        // Worktree "app-fix" on branch "fix/login" gives "Working in app-fix (fix/login)"; without
        // a branch the brackets are left out.
        if (worktree.branch) text += QStringLiteral(" (") + QString::fromStdString(*worktree.branch) + QLatin1Char(')');
        const QString key = KeyText::command("go.search");
        // The sentence names the search shortcut when there is one and the plain word "search"
        // when there is none.
        text += key.isEmpty()
                    ? QStringLiteral(". Files, search and changes follow this worktree now.")
                    : QStringLiteral(". Files, ") + key + QStringLiteral(" and changes follow this worktree now.");
        reporter_.setBanner(text);
    }
    // Not forced, so a status younger than kStatusAge is kept. The load goes on after the task is
    // dropped.
    auto loading = loadStatus(worktree.id);
}

// Puts the repository to work in the worktree at a given folder, which may be too new to be in the
// list held. The wish is noted before the list is asked for, so fetchWorktrees can fulfil it as
// soon as the list arrives. A folder that is still not listed stays wished for until a later list
// has it or another choice clears it.
QCoro::Task<> GitState::workInFolder(std::string repoId, std::string folder) {
    QPointer<GitState> self(this);
    wantedFolder_ = WantedFolder{repoId, canonicalPath(folder)};
    co_await loadWorktrees(repoId, true);
    // Usually the wish is fulfilled by now and this does nothing. It matters when no new list
    // came, as after a failed read: the list already held is then searched.
    if (self) takeWantedFolder();
}

// True means nothing is left to wait for; false keeps the wish for a later list.
bool GitState::takeWantedFolder() {
    if (!wantedFolder_) return true;
    const auto listed = worktrees_.find(wantedFolder_->repoId);
    if (listed == worktrees_.end()) return false;
    for (const GitWorktree& worktree : listed->second) {
        // The wished folder went through canonicalPath when it was noted, so the listed path must
        // too, or two spellings of one folder would not match.
        if (canonicalPath(worktree.path) != wantedFolder_->folder) continue;
        wantedFolder_.reset();
        // A worktree already in use is not activated again, which spares a write of the
        // preferences and a new scope. No banner is shown here.
        if (activeCheckout(worktree.repo) != worktree.id) activateWorktree(worktree, false);
        return true;
    }
    return false;
}

// Replaces the choice for all repositories at once, unlike activateWorktree, which changes one
// entry. A repository missing from the given map goes back to its main checkout.
void GitState::applySavedWorktrees(std::map<std::string, std::string> worktrees) {
    wantedFolder_.reset();
    setActiveWorktree(std::move(worktrees));
    writeActiveWorktrees();
    projects_.scopeToProject();
    // Each load runs up to its first wait inside the loop, so the loop goes over a copy that no
    // change of activeWorktree_ can upset.
    const std::map<std::string, std::string> shown = activeWorktree_;
    for (const auto& [repoId, checkout] : shown) auto loading = loadStatus(checkout);
}

// An equal list is not signalled. The first list of a repository is, even an empty one, because an
// entry without worktrees differs from no entry: it says the list was read.
void GitState::setWorktrees(const std::string& repoId, std::vector<GitWorktree> worktrees) {
    const auto known = worktrees_.find(repoId);
    if (known != worktrees_.end() && known->second == worktrees) return;
    worktrees_[repoId] = std::move(worktrees);
    Q_EMIT worktreesChanged();
}

// The shared path of the remotes and stashes loads: the gate decides whether to ask the box,
// `request` makes the call, `store` takes a good answer and `failed`, if given, puts the held
// state right after a bad one. The gate stamps a failed load as finished too, so an unforced ask
// within `maxAge` does not try again.
template <class Request, class Store>
QCoro::Task<> GitState::loadGitState(std::string key, bool force, Clock::Duration maxAge, Request request, Store store,
                                     std::function<void(GitState&)> failed) {
    // Leaves before the gate, so nothing is stamped as finished and the first ask after git is
    // found really loads. While the box has not answered about git yet, git does not count as
    // missing and the load goes ahead.
    if (availability_->gitMissing()) co_return;
    QPointer<GitState> self(this);
    // The work holds copies and a weak pointer to this object, since it may still be waiting when
    // the window closes.
    auto work = [self, request, store, failed]() -> QCoro::Task<GitLoads::Result> {
        if (!self) co_return std::unexpected(gitStateClosed());
        // What the lambda captured is const, so a copy is made that can be moved into the call.
        auto call = request;
        auto answer = co_await self->calls_.run(std::move(call));
        if (!self) co_return std::unexpected(gitStateClosed());
        // Nothing here reports a failed read; the load gate keeps its error.
        if (!answer) {
            if (failed) failed(*self);
            co_return std::unexpected(answer.error());
        }
        store(*self, std::move(*answer));
        co_return GitLoads::Result{};
    };
    co_await loads_->load(std::move(key), force, maxAge, std::move(work));
}

// The outcome in the gate is a success even when the list could not be read. Callers that need the
// new list must look at worktrees_ afterwards.
QCoro::Task<> GitState::loadWorktrees(std::string repoId, bool force, Clock::Duration maxAge) {
    if (availability_->gitMissing()) co_return;
    QPointer<GitState> self(this);
    auto work = [self, repoId]() -> QCoro::Task<GitLoads::Result> {
        if (self) co_await self->fetchWorktrees(repoId);
        co_return GitLoads::Result{};
    };
    co_await loads_->load("worktrees:" + repoId, force, maxAge, std::move(work));
}

// Runs only as the gate's work, so two lists of one repository are not read at once. The order
// matters: compare with the old list, store the new one, tell the watcher, drop a vanished
// worktree, scope the project, then try the wished folder.
QCoro::Task<> GitState::fetchWorktrees(std::string repoId) {
    QPointer<GitState> self(this);
    auto request = [repoId](TolvanGitClient& c) { return c.worktrees(repoId); };
    auto answer = co_await calls_.run(std::move(request));
    // A failed list is silent and keeps the previous one.
    if (!self || !answer) co_return;
    const auto known = worktrees_.find(repoId);
    // Worked out before setWorktrees, after which the held list equals the answer and the
    // difference is lost.
    const bool unchanged = known != worktrees_.end() && known->second == *answer;
    // The first list of a repository tells of no signals; later ones of news.
    const std::optional<std::vector<GitWorktree>> before =
        known == worktrees_.end() ? std::nullopt : std::optional(known->second);
    setWorktrees(repoId, *answer);
    if (before && worktreesListed_) worktreesListed_(*before, *answer);
    // An active worktree that is gone falls back to the main checkout; what
    // this computer remembers stays until the next choice.
    if (const auto active = activeWorktree_.find(repoId); active != activeWorktree_.end()) {
        bool present = false;
        for (const GitWorktree& w : *answer) present = present || w.id == active->second;
        if (!present) {
            std::map<std::string, std::string> next = activeWorktree_;
            next.erase(repoId);
            setActiveWorktree(std::move(next));
        }
    }
    // An unchanged list leaves the project's scope as it is, so repeated reloads from the change
    // feed do not rebuild it.
    if (!unchanged) projects_.scopeToProject();
    // Only a list of the wished repository can fulfil the wish, and it is stored by now, where
    // takeWantedFolder looks for it.
    if (wantedFolder_ && wantedFolder_->repoId == repoId) takeWantedFolder();
}

// Forgets the refs without asking for new ones. The next Git card of the repository finds none and
// loads them before itself. Takes the id of any of its checkouts.
void GitState::dropRefs(const std::string& repoId) {
    if (refs_.byRepo.erase(repoIdOf(repoId)) != 0) Q_EMIT refsChanged();
}

// The key is the repository's id, so asks from two worktrees of one repository share one load and
// its outcome.
QCoro::Task<> GitState::loadRefs(std::string repoId) {
    if (availability_->gitMissing()) co_return;
    QPointer<GitState> self(this);
    auto work = [self, repoId]() -> QCoro::Task<GitLoads::Result> {
        if (!self) co_return std::unexpected(gitStateClosed());
        co_return co_await self->fetchRefs(repoId);
    };
    // A finished load is never fresh enough: every ask after it loads again.
    co_await loads_->load("refs:" + repoIdOf(repoId), false, Clock::Duration(0), std::move(work));
}

// Unlike the other reads here, a failure is reported to the user, and once only, however many
// callers share the load. The refs held before stay.
QCoro::Task<GitLoads::Result> GitState::fetchRefs(std::string checkout) {
    QPointer<GitState> self(this);
    const std::string repoId = repoIdOf(checkout);
    auto request = [repoId](TolvanGitClient& c) { return c.refs(repoId); };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return std::unexpected(gitStateClosed());
    if (!answer) {
        reporter_.report(answer.error(), repoId);
        co_return std::unexpected(answer.error());
    }
    const auto known = refs_.byRepo.find(repoId);
    if (known == refs_.byRepo.end() || known->second != *answer) {
        refs_.byRepo[repoId] = std::move(*answer);
        Q_EMIT refsChanged();
    }
    co_return GitLoads::Result{};
}

void GitState::storeStatus(const std::string& checkout, const GitStatus& status) {
    // Counted up even when the status is equal: a read already on its way began earlier and must
    // still give way to this one.
    ++statusSerial_[checkout];
    const auto known = repoStatus_.find(checkout);
    if (known != repoStatus_.end() && known->second == status) return;
    repoStatus_[checkout] = status;
    Q_EMIT repoStatusChanged();
}

void GitState::dropStatus(const std::string& checkout) {
    // A drop counts as news too, so an older read cannot bring the status back.
    ++statusSerial_[checkout];
    if (repoStatus_.erase(checkout) > 0) Q_EMIT repoStatusChanged();
}

// Takes the status a Git step answered. Storing it makes a read under way discard its own answer,
// and the stamp lets unforced asks within kStatusAge do without the box.
void GitState::setRepoStatus(const std::string& checkout, const GitStatus& status) {
    storeStatus(checkout, status);
    loads_->markDone(std::string(kStatusLoad) + checkout);
}

QCoro::Task<> GitState::loadStatus(std::string checkout, bool force) {
    if (availability_->gitMissing()) co_return;
    QPointer<GitState> self(this);
    auto work = [self, checkout]() -> QCoro::Task<GitLoads::Result> {
        if (!self) co_return std::unexpected(gitStateClosed());
        // A status stored while this read was on its way (a Git step's
        // answer, another load) is newer than what this read will bring.
        const std::uint64_t serial = self->statusSerial_[checkout];
        auto request = [checkout](TolvanGitClient& c) { return c.status(checkout); };
        auto answer = co_await self->calls_.run(std::move(request));
        if (!self) co_return std::unexpected(gitStateClosed());
        // With serial 4 at the start and a step's answer stored meanwhile, the count is 5 and this
        // answer is dropped, a failure included. The load still counts as a success, as a newer
        // status is held.
        if (self->statusSerial_[checkout] != serial) co_return GitLoads::Result{};
        if (!answer) {
            // A failed read removes the old status instead of showing one that may no longer hold.
            self->dropStatus(checkout);
            co_return std::unexpected(answer.error());
        }
        self->storeStatus(checkout, *answer);
        co_return GitLoads::Result{};
    };
    co_await loads_->load(std::string(kStatusLoad) + checkout, force, kStatusAge, std::move(work));
}

// None means not loaded yet, which differs from a checkout loaded without remotes. The change feed
// reloads remotes only where this gives a value.
std::optional<GitRemoteInfo> GitState::remotes(const std::string& checkout) const {
    const auto it = remotes_.find(checkout);
    if (it == remotes_.end()) return std::nullopt;
    return it->second;
}

// Passes no failure handler, so a failed read keeps the remotes known before.
QCoro::Task<> GitState::loadRemotes(std::string checkout, bool force) {
    auto request = [checkout](TolvanGitActionClient& c) { return c.remotes(checkout); };
    auto store = [checkout](GitState& git, GitRemoteInfo info) {
        const auto known = git.remotes_.find(checkout);
        if (known != git.remotes_.end() && known->second == info) return;
        git.remotes_[checkout] = std::move(info);
        Q_EMIT git.remotesChanged();
    };
    co_await loadGitState("remotes:" + checkout, force, kRemotesAge, std::move(request), std::move(store));
}

QCoro::Task<> GitState::loadStashes(std::string checkout, bool force) {
    auto request = [checkout](TolvanGitActionClient& c) { return c.stashes(checkout); };
    auto store = [checkout](GitState& git, std::vector<GitStash> list) {
        const auto known = git.stashes_.find(checkout);
        if (known != git.stashes_.end() && known->second == list) return;
        git.stashes_[checkout] = std::move(list);
        Q_EMIT git.stashesChanged();
    };
    // A failed read shows an empty list, not an old one.
    auto failed = [checkout](GitState& git) {
        // An empty list already held is not signalled again. With no entry yet, one is made, so
        // the change feed counts the stashes as held and reads them again after the next change.
        const auto known = git.stashes_.find(checkout);
        if (known != git.stashes_.end() && known->second.empty()) return;
        git.stashes_[checkout] = {};
        Q_EMIT git.stashesChanged();
    };
    co_await loadGitState("stashes:" + checkout, force, kStashesAge, std::move(request), std::move(store),
                          std::move(failed));
}

}  // namespace tolvan::ui
