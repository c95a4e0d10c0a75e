#include "TolvanUI/models/repos/WorktreeDatabases.h"

#include <vector>

#include <QPointer>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/MemberIds.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"

namespace tolvan::ui {

WorktreeDatabases::WorktreeDatabases(AppModel& app, QObject* parent) : QObject(parent), app_(app) {}

std::optional<DBConnection> WorktreeDatabases::worktreeConnection(const GitWorktree& worktree) const {
    return StatusDatabaseLook::savedConnection(worktree, app_.projectList().allConnections());
}

std::optional<WorktreeDB> WorktreeDatabases::mainWorktreeDB(const GitWorktree& worktree) const {
    return app_.git().mainCheckoutDatabase(worktree);
}

bool WorktreeDatabases::canOfferEnvConnection(const GitWorktree& worktree) const {
    if (!app_.projectList().ownBox() || !worktree.db) return false;
    return !worktreeConnection(worktree);
}

QCoro::Task<> WorktreeDatabases::offerEnvConnection(GitWorktree worktree) {
    QPointer<WorktreeDatabases> self(this);
    app_.git().loads().setStatusDBOpen(false);
    auto request = [checkout = worktree.id](TolvanClient& c) { return c.envConnection(checkout); };
    auto answer = co_await app_.calls().run(std::move(request));
    if (!self) co_return;
    if (!answer) {
        app_.banners().report(answer.error(), worktree.id);
        co_return;
    }
    ImportedConnection imported = std::move(*answer);
    // The id as delivered when it is free, else the first free "-2", "-3", ...
    std::vector<std::string> taken;
    for (const DBConnection& c : app_.projectList().allConnections()) taken.push_back(c.id);
    imported.connection.id = MemberIds::unique(imported.connection.id, imported.connection.id, taken);
    app_.git().loads().setEnvConnection(EnvConnectionDraft{std::move(worktree), std::move(imported)});
}

void WorktreeDatabases::editWorktreeConnection(const GitWorktree& worktree) {
    const std::optional<DBConnection> saved = worktreeConnection(worktree);
    if (!saved) return;
    app_.git().loads().setStatusDBOpen(false);
    app_.git().loads().setEditConnection(saved);
}

void WorktreeDatabases::showConnectionInSidebar(const std::string& connectionId) {
    app_.git().loads().setStatusDBOpen(false);
    Q_EMIT app_.sidebarWanted();
    app_.preferences().setSidebarTab(SidebarTab::Db);
    // Selecting the selected connection again loads its schema again.
    app_.projectList().setSelectedConnectionId(connectionId);
}

}  // namespace tolvan::ui
