// The window model's checkout state that the status bar and the Git menu
// read: loaded worktrees and statuses, the worktree's .env connection, the
// Git steps run from the branch menu, and the language activity line.

#include "TolvanUI/models/app/AppModel.h"

#include <chrono>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/app/MemberIds.h"
#include "TolvanUI/models/git/GitState.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"

namespace tolvan::ui {
namespace {

constexpr Clock::Duration kIndexPollInterval = std::chrono::milliseconds(500);

}  // namespace

std::optional<DBConnection> AppModel::envConnection(const GitWorktree& worktree) const {
    return StatusDatabaseLook::savedConnection(worktree, allConnections_);
}

bool AppModel::canAddEnvConnection(const GitWorktree& worktree) const {
    if (!ownBox_ || !worktree.db) return false;
    return !envConnection(worktree);
}

QCoro::Task<> AppModel::addEnvConnection(GitWorktree worktree) {
    QPointer<AppModel> self(this);
    git_->loads().setStatusDBOpen(false);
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
    git_->loads().setEnvConnection(EnvConnectionDraft{std::move(worktree), std::move(imported)});
}

void AppModel::openConnectionInTables(const DBConnection& connection) {
    git_->loads().setStatusDBOpen(false);
    Q_EMIT sidebarWanted();
    setSidebarTab(SidebarTab::Db);
    // Selecting the selected connection again loads its schema again.
    setSelectedConnectionId(connection.id);
}

bool AppModel::markGitBusy(const std::string& checkout, const QString& label) {
    if (gitBusy_.contains(checkout)) return false;
    gitBusy_[checkout] = label;
    Q_EMIT gitBusyChanged();
    return true;
}

void AppModel::clearGitBusy(const std::string& checkout) {
    if (gitBusy_.erase(checkout) > 0) Q_EMIT gitBusyChanged();
}

QCoro::Task<bool> AppModel::runGitStep(std::string checkout, QString busyText,
                                       std::function<GitActionResult(TolvanClient&)> step) {
    if (const auto running = gitBusy_.find(checkout); running != gitBusy_.end()) {
        setBanner(QStringLiteral("%1 is busy (%2). Try again when it ends.")
                      .arg(QString::fromStdString(checkout), running->second));
        co_return false;
    }
    QPointer<AppModel> self(this);
    gitBusy_[checkout] = busyText;
    Q_EMIT gitBusyChanged();
    // The mark goes on every way out, also when the window closes meanwhile.
    const std::shared_ptr<void> unmark(nullptr, [self, checkout](void*) {
        if (!self) return;
        self->gitBusy_.erase(checkout);
        Q_EMIT self->gitBusyChanged();
    });
    auto request = [step = std::move(step)](TolvanClient& c) { return step(c); };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return false;
    if (!answer) {
        report(answer.error(), checkout);
        co_return true;
    }
    git_->setRepoStatus(checkout, answer->status);
    if (!answer->message.empty()) setBanner(QString::fromStdString(answer->message));
    co_return true;
}

QCoro::Task<> AppModel::runPull(std::string checkout, GitPullMode mode) {
    QPointer<AppModel> self(this);
    git_->noteSyncedByHand(checkout);
    auto step = [checkout, mode](TolvanClient& c) { return c.pull(checkout, mode); };
    const bool ran = co_await runGitStep(checkout, QStringLiteral("Pulling\u2026"), std::move(step));
    // A pull fetches too: when it was fetched changed.
    if (ran && self) co_await self->git().loadRemotes(checkout, true);
}

QCoro::Task<> AppModel::runFetch(std::string checkout) {
    QPointer<AppModel> self(this);
    git_->noteSyncedByHand(checkout);
    auto step = [checkout](TolvanClient& c) { return c.fetch(checkout); };
    const bool ran = co_await runGitStep(checkout, QStringLiteral("Fetching\u2026"), std::move(step));
    if (ran && self) co_await self->git().loadRemotes(checkout, true);
}

QCoro::Task<> AppModel::pushCheckout(std::string checkout) {
    git_->noteSyncedByHand(checkout);
    auto step = [checkout](TolvanClient& c) { return c.push(checkout, false); };
    co_await runGitStep(checkout, QStringLiteral("Pushing\u2026"), std::move(step));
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
