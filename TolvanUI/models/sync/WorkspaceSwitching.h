#pragma once
// Opening, starting, renaming and deleting saved workspaces, and switching,
// making and deleting projects, which save the open workspace and load
// another. Operations that replace the open workspace hold the switching
// weakly and raise the sync's hold for their whole run; the hold guard
// lowers it and restarts the loop on every way out. GUI thread only;
// coroutines check the switching (QPointer) after every await.

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/workspace/WorkspaceSwitches.h"

namespace tolvan::ui {

class Clock;
class GitState;
class ProjectList;
class RecentItems;
class Reporter;
class Workspace;
class WorkspaceList;
class WorkspaceSync;

class WorkspaceSwitching final : public WorkspaceSwitches {
    Q_OBJECT
public:
    // Restores what this computer keeps of the project just entered (pinned
    // files, the file tree), given the project left.
    using RestoreProject = std::function<void(const std::optional<std::string>& previousProject)>;

    WorkspaceSwitching(ClientCalls calls, Clock& clock, WorkspaceSync& sync, ProjectList& projects,
                       Workspace& workspace, Reporter& reporter, WorkspaceList& list, RecentItems& recent,
                       GitState& git, RestoreProject restoreProject, QObject* parent = nullptr);

    QCoro::Task<bool> openWorkspace(Uuid id, bool saveFirst) override;
    QCoro::Task<> newWorkspace() override;
    QCoro::Task<> leaveDeletedWorkspace();
    QCoro::Task<std::expected<Uuid, APIError>> replacementWorkspace(Uuid leaving);
    QCoro::Task<> renameWorkspace(Uuid id, QString newTitle) override;
    QCoro::Task<> deleteWorkspace(Uuid id) override;

    QCoro::Task<> switchProject(std::string id) override;
    QCoro::Task<std::optional<std::string>> newProject(QString name) override;
    QCoro::Task<> deleteProject(std::string id) override;

private:
    Timestamp wallNow() const;
    // The window's scope, closed cards, worktrees and restored files move to
    // the project; the open workspace is left to the caller.
    void moveToProject(const std::string& id);
    void enterProject(const std::string& id);
    void showNotSwitched();
    // How the open cards are left for another workspace: saved first,
    // dropped, or, their own workspace gone from the box, kept in a new one
    // when they hold edits the box does not have.
    enum class Leaving { Save, Drop, KeepEdits };
    QCoro::Task<bool> replaceOpenWorkspace(Uuid id, Leaving leaving);
    QCoro::Task<> dropBlankWorkspace(Uuid id, std::optional<std::int64_t> revision);
    // Opens the workspace that takes the place of `leaving`, without saving
    // the open one; true when the switch happened.
    QCoro::Task<bool> leaveForReplacement(Uuid leaving);

    ClientCalls calls_;
    Clock& clock_;
    WorkspaceSync& sync_;
    ProjectList& projects_;
    Workspace& workspace_;
    Reporter& reporter_;
    WorkspaceList& list_;
    RecentItems& recent_;
    GitState& git_;
    RestoreProject restoreProject_;
};

}  // namespace tolvan::ui
