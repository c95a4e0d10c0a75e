// The window model's checkout state that the status bar and the Git menu
// read: loaded worktrees and statuses, the worktree's .env connection and
// the language activity line.

#include "TolvanUI/models/app/AppModel.h"

#include <chrono>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/app/MemberIds.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"

namespace tolvan::ui {
namespace {

constexpr Clock::Duration kCheckoutLoadAge = std::chrono::seconds(30);
// A status is asked for again soon: the sidebar's loads and the change feed
// follow the working tree closely.
constexpr Clock::Duration kStatusLoadAge = std::chrono::seconds(3);
constexpr Clock::Duration kIndexPollInterval = std::chrono::milliseconds(500);

std::string repositoryOf(const std::string& checkout) { return checkout.substr(0, checkout.find("--")); }

APIError closedWindow() { return APIError("cancelled", "The window closed."); }

}  // namespace

std::vector<GitWorktree> AppModel::repoWorktrees(const std::string& repoId) const {
    const auto loaded = worktrees_.find(repoId);
    return loaded == worktrees_.end() ? std::vector<GitWorktree>{} : loaded->second;
}

std::optional<GitWorktree> AppModel::worktree(const std::string& checkout) const {
    const auto loaded = worktrees_.find(repositoryOf(checkout));
    if (loaded == worktrees_.end()) return std::nullopt;
    for (const GitWorktree& w : loaded->second)
        if (w.id == checkout) return w;
    return std::nullopt;
}

template <class Request, class Store>
QCoro::Task<> AppModel::loadGitState(std::string key, bool force, Request request, Store store) {
    co_await loadGitState(std::move(key), force, kCheckoutLoadAge, std::move(request), std::move(store));
}

template <class Request, class Store>
QCoro::Task<> AppModel::loadGitState(std::string key, bool force, std::chrono::milliseconds maxAge, Request request,
                                     Store store) {
    if (gitMissing()) co_return;
    QPointer<AppModel> self(this);
    auto work = [self, request, store]() -> QCoro::Task<GitLoads::Result> {
        if (!self) co_return std::unexpected(closedWindow());
        auto call = request;
        auto answer = co_await self->calls_.run(std::move(call));
        if (!self) co_return std::unexpected(closedWindow());
        // Nothing here reports a failed read; the load gate keeps its error.
        if (!answer) co_return std::unexpected(answer.error());
        store(*self, std::move(*answer));
        co_return GitLoads::Result{};
    };
    co_await gitLoads_->load(std::move(key), force, maxAge, std::move(work));
}

void AppModel::setWorktrees(const std::string& repoId, std::vector<GitWorktree> worktrees) {
    const auto known = worktrees_.find(repoId);
    if (known != worktrees_.end() && known->second == worktrees) return;
    worktrees_[repoId] = std::move(worktrees);
    Q_EMIT worktreesChanged();
}

QCoro::Task<> AppModel::loadWorktrees(std::string repoId) {
    auto request = [repoId](TolvanClient& c) { return c.worktrees(repoId); };
    auto store = [repoId](AppModel& model, std::vector<GitWorktree> worktrees) {
        model.setWorktrees(repoId, std::move(worktrees));
    };
    co_await loadGitState("worktrees:" + repoId, false, std::move(request), std::move(store));
}

std::optional<GitStatus> AppModel::repoStatus(const std::string& checkout) const {
    const auto it = repoStatus_.find(checkout);
    if (it == repoStatus_.end()) return std::nullopt;
    return it->second;
}

void AppModel::setRepoStatus(const std::string& checkout, const GitStatus& status) {
    const auto known = repoStatus_.find(checkout);
    if (known != repoStatus_.end() && known->second == status) return;
    repoStatus_[checkout] = status;
    Q_EMIT repoStatusChanged();
}

QCoro::Task<> AppModel::loadStatus(std::string checkout, bool force) {
    auto request = [checkout](TolvanClient& c) { return c.status(checkout); };
    auto store = [checkout](AppModel& model, GitStatus status) { model.setRepoStatus(checkout, status); };
    co_await loadGitState("status:" + checkout, force, kStatusLoadAge, std::move(request), std::move(store));
}

std::optional<GitRemoteInfo> AppModel::remotes(const std::string& checkout) const {
    const auto it = remotes_.find(checkout);
    if (it == remotes_.end()) return std::nullopt;
    return it->second;
}

QCoro::Task<> AppModel::loadRemotes(std::string checkout, bool force) {
    auto request = [checkout](TolvanClient& c) { return c.remotes(checkout); };
    auto store = [checkout](AppModel& model, GitRemoteInfo info) {
        const auto known = model.remotes_.find(checkout);
        if (known != model.remotes_.end() && known->second == info) return;
        model.remotes_[checkout] = std::move(info);
        Q_EMIT model.remotesChanged();
    };
    co_await loadGitState("remotes:" + checkout, force, std::move(request), std::move(store));
}

std::optional<WorktreeDB> AppModel::mainCheckoutDatabase(const GitWorktree& worktree) const {
    const auto loaded = worktrees_.find(repositoryOf(worktree.id));
    if (loaded == worktrees_.end()) return std::nullopt;
    for (const GitWorktree& w : loaded->second)
        if (w.isMain) return w.db;
    return std::nullopt;
}

std::optional<DBConnection> AppModel::envConnection(const GitWorktree& worktree) const {
    return StatusDatabaseLook::savedConnection(worktree, allConnections_);
}

bool AppModel::canAddEnvConnection(const GitWorktree& worktree) const {
    if (!ownBox_ || !worktree.db) return false;
    return !envConnection(worktree);
}

QCoro::Task<> AppModel::addEnvConnection(GitWorktree worktree) {
    QPointer<AppModel> self(this);
    gitLoads_->setStatusDBOpen(false);
    auto request = [checkout = worktree.id](TolvanClient& c) { return c.envConnection(checkout); };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return;
    if (!answer) {
        report(answer.error(), worktree.id);
        co_return;
    }
    ImportedConnection imported = std::move(*answer);
    // The id as delivered when it is free, else the first free "-2", "-3", ...
    std::vector<std::string> taken;
    for (const DBConnection& c : allConnections_) taken.push_back(c.id);
    imported.connection.id = MemberIds::unique(imported.connection.id, imported.connection.id, taken);
    gitLoads_->setEnvConnection(EnvConnectionDraft{std::move(worktree), std::move(imported)});
}

void AppModel::openConnectionInTables(const DBConnection& connection) {
    gitLoads_->setStatusDBOpen(false);
    Q_EMIT sidebarWanted();
    setSidebarTab(SidebarTab::Db);
    // Selecting the selected connection again loads its schema again.
    setSelectedConnectionId(connection.id);
}

std::optional<IndexActivity> AppModel::indexActivity() const {
    const std::vector<LanguagePackInfo>& packs = files_->packs();
    auto names = [&packs](const std::vector<std::string>& ids) { return IndexActivity::packNames(packs, ids); };
    return IndexActivity::derive(roots_, files_->symbolStatus(), {}, std::nullopt, names);
}

QCoro::Task<> AppModel::loadSymbolStatuses() {
    QPointer<AppModel> self(this);
    std::vector<std::string> ids;
    for (const FileRoot& root : roots_) ids.push_back(root.id);
    for (const std::string& id : ids) {
        auto request = [id](TolvanClient& c) { return c.symbolStatus(id); };
        auto answer = co_await calls_.run(std::move(request));
        if (!self) co_return;
        // A failed read keeps the root's last status.
        if (answer) self->files_->setSymbolStatus(id, *answer);
    }
}

}  // namespace tolvan::ui

namespace tolvan::ui {

void AppModel::watchIndexing() {
    if (watchingIndexing()) return;
    QPointer<AppModel> self(this);
    Clock* clock = &clock_;
    auto body = [self, clock](CancelToken token) -> QCoro::Task<> {
        while (self && !token.isCancelled()) {
            co_await self->loadSymbolStatuses();
            if (!self || token.isCancelled() || !self->indexActivity()) co_return;
            if (!co_await clock->sleep(kIndexPollInterval, token)) co_return;
        }
    };
    indexWatch_ = TaskHandle<>::start(std::move(body));
}

}  // namespace tolvan::ui
