// Switching, creating and deleting projects, which save and reload the
// open workspace.

#include "TolvanUI/models/sync/WorkspaceSwitching.h"

#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

// The old project id is copied out first, because setProjectId replaces it and restoreProject_
// needs it at the end. The steps in between take no id, so the new project must already be set
// when they run.
void WorkspaceSwitching::moveToProject(const std::string& id) {
    const auto previous = projects_.projectId();
    projects_.setProjectId(id);
    workspace_.closing().setClosed({});
    projects_.rememberProject();
    git_.restoreActiveWorktrees();
    projects_.scopeToProject();
    restoreProject_(previous);
}

// With the target forgotten, performSave refuses to send changed cards, so nothing goes to the old
// project's workspace before a load sets a new target.
void WorkspaceSwitching::enterProject(const std::string& id) {
    moveToProject(id);
    sync_.forgetTarget();
}

QCoro::Task<> WorkspaceSwitching::switchProject(std::string id) {
    QPointer<WorkspaceSwitching> self(this);
    if (projects_.projectId() == id) co_return;
    if (!projects_.hasProject(id)) co_return;
    // When the answer is not free, this run ends here and the callback starts the whole switch
    // again, so the checks above and the hold check below are made afresh.
    const bool free = workspace_.closing().askAboutStagedEdits(QStringLiteral("switching the project"), [self, id] {
        if (self) self->switchProject(id);
    });
    if (!free) co_return;
    if (sync_.syncHold() != 0) {
        reporter_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    WorkspaceSync::HoldGuard hold(&sync_);
    co_await sync_.stopSyncLoop();
    if (!self) co_return;
    // The save is forced because the guard has just raised the hold, and performSave turns down an
    // unforced save while the hold is not 0.
    const bool saved = co_await sync_.saveWorkspace(true);
    if (!self) co_return;
    if (!saved) {
        showNotSwitched();
        hold.restartLoopOnExit();
        co_return;
    }
    const auto chosen = co_await sync_.chooseWorkspace(id);
    if (!self) co_return;
    if (!chosen) {
        reporter_.report(chosen.error());
        hold.restartLoopOnExit();
        co_return;
    }
    // The new workspace is read while the window still belongs to the old project. If the choice
    // or the read fails, the old cards stay open and only the loop has to be restarted.
    auto request3 = [w = *chosen](TolvanClient& c) { return c.investigation(w); };
    auto read = co_await calls_.run(std::move(request3));
    if (!self) co_return;
    if (!read) {
        reporter_.report(read.error());
        hold.restartLoopOnExit();
        co_return;
    }
    // The blank workspace is dropped only once its successor has been read. isBlankWorkspace is
    // true only with a target set, so the dereference holds.
    if (sync_.isBlankWorkspace()) {
        co_await dropBlankWorkspace(*sync_.target(), sync_.revision());
        if (!self) co_return;
    }
    moveToProject(id);
    // Passing the workspace already read skips a second choice and read. loadWorkspace starts the
    // loop itself, so this path does not call restartLoopOnExit.
    co_await sync_.loadWorkspace(*read);
    if (!self) co_return;
    list_.raiseReveal();
}

// The id is returned even when switchProject stopped early, for example at staged edits: it says
// that the project was made, not that it is open.
QCoro::Task<std::optional<std::string>> WorkspaceSwitching::newProject(QString name) {
    QPointer<WorkspaceSwitching> self(this);
    const auto id = co_await projects_.createProject(std::move(name));
    if (!self || !id) co_return std::nullopt;
    co_await switchProject(*id);
    co_return id;
}

QCoro::Task<> WorkspaceSwitching::deleteProject(std::string id) {
    QPointer<WorkspaceSwitching> self(this);
    const bool own = projects_.projectId() == id;
    std::optional<WorkspaceSync::HoldGuard> hold;
    if (own) {
        const bool free = workspace_.closing().askAboutStagedEdits(QStringLiteral("deleting the project"), [self, id] {
            if (self) self->deleteProject(id);
        });
        if (!free) co_return;
        if (sync_.syncHold() != 0) {
            reporter_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
            co_return;
        }
        hold.emplace(&sync_);
        co_await sync_.stopSyncLoop();
        if (!self) co_return;
        // Asked for as soon as the loop has stopped, so a failed save or a failed removal also
        // leaves with the loop running again.
        hold->restartLoopOnExit();
        // The open cards are saved first, as a switch saves them: the
        // project's workspaces stay on the box and must hold the last edits.
        const bool saved = co_await sync_.saveWorkspace(true);
        if (!self) co_return;
        if (!saved) {
            showNotSwitched();
            co_return;
        }
    } else {
        hold.emplace(&sync_);
    }
    const bool removed = co_await projects_.removeProject(id);
    if (!self || !removed) co_return;
    if (!own) co_return;
    if (projects_.projects().empty()) {
        projects_.scopeToProject();
        co_return;
    }
    // The cards go before the new project is entered, so if the load below fails, the removed
    // project's cards are not left on screen under another project.
    sync_.dropOpenCards();
    enterProject(projects_.projects().front().id);
    co_await sync_.loadWorkspace();
}

}  // namespace tolvan::ui
