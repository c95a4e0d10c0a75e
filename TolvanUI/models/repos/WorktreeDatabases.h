#pragma once
// The databases that worktrees' .env files name, as the box reports them
// with each worktree: the saved connection a worktree uses, the main
// worktree's database (to say whether a worktree shares it), and the
// connection sheet's drafts: the saved connection to edit, or on this
// computer the .env connection (password included) to add under a free id.
// Nothing is stored on the box until the sheet saves. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/worktrees/WorktreeDB.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan {
struct GitWorktree;
}

namespace tolvan::ui {

class GitState;
class ProjectList;
class Reporter;

class WorktreeDatabases : public QObject {
    Q_OBJECT
public:
    // `showConnections` brings up the sidebar on its database tab.
    WorktreeDatabases(ClientCalls calls, Reporter& reporter, ProjectList& projects, GitState& git,
                      std::function<void()> showConnections, QObject* parent = nullptr);

    // The saved connection the worktree's database names; none when it names
    // none or one that is no longer saved.
    std::optional<DBConnection> worktreeConnection(const GitWorktree& worktree) const;
    // The database of the main worktree of the worktree's repository; none
    // before the repository's worktrees are loaded.
    std::optional<WorktreeDB> mainWorktreeDB(const GitWorktree& worktree) const;
    // On this computer, for a database no saved connection points at.
    bool canOfferEnvConnection(const GitWorktree& worktree) const;
    // Closes the status bar's popover, reads the .env connection and leaves
    // it, under an id no saved connection has, as the sheet's draft; a
    // failure goes to the error banner and leaves the draft alone.
    QCoro::Task<> offerEnvConnection(GitWorktree worktree);
    // Closes the popover and opens the connection sheet on the worktree's
    // saved connection; nothing when it has none.
    void editWorktreeConnection(const GitWorktree& worktree);
    // The sidebar shows on its database tab with the connection selected; a
    // connection already selected is selected again, which reloads it.
    void showConnectionInSidebar(const std::string& connectionId);

private:
    ClientCalls calls_;
    Reporter& reporter_;
    ProjectList& projects_;
    GitState& git_;
    std::function<void()> showConnections_;
};

}  // namespace tolvan::ui
