// Switching, creating and deleting projects, which save and reload the
// open workspace.

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/state/GitState.h"

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

// Settles a project without asking, saving or holding, so a caller must have dealt with the open
// cards first, as deleteProject does. The project being left is read before setProjectId
// overwrites it, because restoreFileTree needs both. The pinned files and the tree look up
// projectId() themselves and so come after it. It ends with no target; the caller loads a
// workspace next.
void AppModel::enterProject(const std::string& id) {
    const auto previous = projectList_->projectId();
    projectList_->setProjectId(id);
    workspace_->setClosed({});
    projectList_->rememberProject();
    git_->restoreActiveWorktrees();
    projectList_->scopeToProject();
    loadPinnedFiles();
    restoreFileTree(previous);
    setTarget(std::nullopt);
}

// Everything that can fail on the box (saving, choosing, reading the new workspace) comes before
// the project id changes. A failure on the way therefore leaves the old project and its cards
// open.
QCoro::Task<> AppModel::switchProject(std::string id) {
    QPointer<AppModel> self(this);
    if (projectList_->projectId() == id) co_return;
    if (!projectList_->hasProject(id)) co_return;
    const bool free = workspace_->askAboutStagedEdits(QStringLiteral("switching the project"), [self, id] {
        if (self) self->switchProject(id);
    });
    if (!free) co_return;
    if (syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    HoldGuard hold(this);
    co_await stopSyncLoop();
    if (!self) co_return;
    const bool saved = co_await saveWorkspace(true);
    if (!self) co_return;
    if (!saved) {
        showNotSwitched();
        // The loop was stopped above and the old workspace stays open, so an early exit has to ask
        // for the restart.
        hold.restartLoopOnExit();
        co_return;
    }
    const auto chosen = co_await chooseWorkspace(id);
    if (!self) co_return;
    if (!chosen) {
        banners_->report(chosen.error());
        hold.restartLoopOnExit();
        co_return;
    }
    auto request3 = [w = *chosen](TolvanClient& c) { return c.investigation(w); };
    auto read = co_await calls_.run(std::move(request3));
    if (!self) co_return;
    if (!read) {
        banners_->report(read.error());
        hold.restartLoopOnExit();
        co_return;
    }
    // A blank workspace is dropped only once its successor has been read, and while target_ and
    // revision_ still describe the one being left.
    if (isBlankWorkspace()) {
        co_await dropBlankWorkspace(*target_, revision_);
        if (!self) co_return;
    }
    const auto previous = projectList_->projectId();
    projectList_->setProjectId(id);
    workspace_->setClosed({});
    projectList_->rememberProject();
    git_->restoreActiveWorktrees();
    projectList_->scopeToProject();
    loadPinnedFiles();
    restoreFileTree(previous);
    co_await loadWorkspace(*read);
    if (!self) co_return;
    workspaceList_->raiseReveal();
}

// The returned id says that the project was made, not that the window entered it: switchProject
// may stop at staged edits or a running hold.
QCoro::Task<std::optional<std::string>> AppModel::newProject(QString name) {
    QPointer<AppModel> self(this);
    const auto id = co_await projectList_->createProject(std::move(name));
    if (!self || !id) co_return std::nullopt;
    co_await switchProject(*id);
    co_return id;
}

QCoro::Task<> AppModel::deleteProject(std::string id) {
    QPointer<AppModel> self(this);
    const bool own = projectList_->projectId() == id;
    std::optional<HoldGuard> hold;
    if (own) {
        const bool free = workspace_->askAboutStagedEdits(QStringLiteral("deleting the project"), [self, id] {
            if (self) self->deleteProject(id);
        });
        if (!free) co_return;
        if (syncHold_ != 0) {
            banners_->setBanner(QString::fromUtf8(kLoadingText));
            co_return;
        }
        hold.emplace(this);
        co_await stopSyncLoop();
        if (!self) co_return;
        // Asked for at once, since the exits below, failed or not, leave a window that still needs
        // its loop.
        hold->restartLoopOnExit();
        // The open cards are saved first, as a switch saves them: the
        // project's workspaces stay on the box and must hold the last edits.
        const bool saved = co_await saveWorkspace(true);
        if (!self) co_return;
        if (!saved) {
            showNotSwitched();
            co_return;
        }
    } else {
        hold.emplace(this);
    }
    const bool removed = co_await projectList_->removeProject(id);
    if (!self || !removed) co_return;
    if (!own) co_return;
    if (projectList_->projects().empty()) {
        projectList_->scopeToProject();
        co_return;
    }
    // A copy of the list, so teardownCards works through the cards before setCards empties the
    // workspace. This comes after the removal succeeded; a refused removal leaves them open.
    const auto leaving = workspace_->cards();
    teardownCards(leaving);
    workspace_->setCards({});
    carried_.clear();
    markSaved();
    // The empty list was handled above, so front() exists: with A gone from A, B, C the window
    // enters B.
    enterProject(projectList_->projects().front().id);
    co_await loadWorkspace();
}

}  // namespace tolvan::ui
