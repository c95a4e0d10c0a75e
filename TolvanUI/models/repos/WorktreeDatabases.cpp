/*
 * Links a worktree's reported database to the saved connections and to the connection sheet.
 * Lookups read the project list and Git state afresh on each call and cache nothing. The actions
 * close the status bar's popover and then set a draft, an edit or a selection in that shared
 * state. Only the .env read goes to the box and waits, so only it guards against this object
 * ending meanwhile.
 */
#include "TolvanUI/models/repos/WorktreeDatabases.h"

#include <vector>

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/MemberIds.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"

namespace tolvan::ui {

WorktreeDatabases::WorktreeDatabases(ClientCalls calls, Reporter& reporter, ProjectList& projects, GitState& git,
                                     std::function<void()> showConnections, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      projects_(projects),
      git_(git),
      showConnections_(std::move(showConnections)) {}

std::optional<DBConnection> WorktreeDatabases::worktreeConnection(const GitWorktree& worktree) const {
    return StatusDatabaseLook::savedConnection(worktree, projects_.allConnections());
}

std::optional<WorktreeDB> WorktreeDatabases::mainWorktreeDB(const GitWorktree& worktree) const {
    return git_.mainCheckoutDatabase(worktree);
}

// The connection lookup also rules out a database that is already saved, for which editing applies
// instead.
bool WorktreeDatabases::canOfferEnvConnection(const GitWorktree& worktree) const {
    if (!projects_.ownBox() || !worktree.db) return false;
    return !worktreeConnection(worktree);
}

// Takes the worktree by value because it is used again after the wait, for the error report and
// the draft.
QCoro::Task<> WorktreeDatabases::offerEnvConnection(GitWorktree worktree) {
    QPointer<WorktreeDatabases> self(this);
    git_.setStatusDBOpen(false);
    auto request = [checkout = worktree.id](TolvanGitClient& c) { return c.envConnection(checkout); };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return;
    if (!answer) {
        reporter_.report(answer.error(), worktree.id);
        co_return;
    }
    ImportedConnection imported = std::move(*answer);
    // The id as delivered when it is free, else the first free "-2", "-3", ...
    std::vector<std::string> taken;
    // Ids are collected after the wait, so connections added meanwhile count as taken.
    for (const DBConnection& c : projects_.allConnections()) taken.push_back(c.id);
    imported.connection.id = MemberIds::unique(imported.connection.id, imported.connection.id, taken);
    git_.setEnvConnection(EnvConnectionDraft{std::move(worktree), std::move(imported)});
}

void WorktreeDatabases::editWorktreeConnection(const GitWorktree& worktree) {
    // Looked up first, so with no saved connection the popover stays open.
    const std::optional<DBConnection> saved = worktreeConnection(worktree);
    if (!saved) return;
    git_.setStatusDBOpen(false);
    git_.setEditConnection(saved);
}

void WorktreeDatabases::showConnectionInSidebar(const std::string& connectionId) {
    git_.setStatusDBOpen(false);
    // An empty std::function throws when called, hence the test; the selection is made either way.
    if (showConnections_) showConnections_();
    // Selecting the selected connection again loads its schema again.
    projects_.setSelectedConnectionId(connectionId);
}

}  // namespace tolvan::ui
