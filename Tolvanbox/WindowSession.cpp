#include "Tolvanbox/WindowSession.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/grid/GridCloseGuard.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/WindowActions.h"
#include "TolvanUI/models/shell/QuitController.h"
#include "TolvanUI/models/smoke/SmokeWalk.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/grid/GridCloseAlert.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/RootView.h"
#include "TolvanUI/views/smoke/SmokeWindows.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/FirstPaintReport.h"
#include "Tolvanbox/WindowContent.h"

namespace tolvan::ui {

WindowSession::WindowSession(ProjectWindow& window, const DesktopBox& box, std::shared_ptr<ClientExecutor> executor,
                             Clock& clock, Prefs& prefs, QuitController& quit, SystemActions& system,
                             GridCloseGuard& grids, const WindowActions& actions, std::optional<std::string> projectId)
    : QObject(&window), box_(&box), client_(box.newClient()) {
    ClientCalls calls(client_, std::move(executor));
    model_ = new AppModel(calls, clock, prefs, QStringLiteral("this computer"), std::move(projectId), this);
    model_->projectList().setOwnBox(true);
    root_ = WindowContent::install(window, *model_, calls, prefs, clock, system, actions);
    connect(root_, &RootView::firstLoadsEnded, this, [this, &window] {
        loaded_ = true;
        Q_EMIT loaded();
        FirstPaintReport::loadsEnded();
        // The last of the first loads: the smoke walk, when one is asked for.
        if (auto* panels = window.findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly)) {
            const SmokeWalk::Areas areas{.clock = model_->clock(),
                                         .banners = model_->banners(),
                                         .projects = model_->projectList(),
                                         .preferences = model_->preferences(),
                                         .folderAdding = model_->folderAdding(),
                                         .tree = model_->fileTree(),
                                         .git = model_->git(),
                                         .schemas = model_->connectionSchemas(),
                                         .cards = model_->cardLookup()};
            SmokeWalk::start(areas, *panels, [&window] { return std::make_unique<SmokeWindows>(window); });
        }
    });
    QPointer<WindowSession> self(this);
    QPointer<AppModel> model(model_);
    QPointer<ProjectWindow> shown(&window);
    const GridCloseGuard::Window grid{&model_->workspace(), &model_->banners()};
    grids.registerWindow(grid);
    // Staged grid edits are asked about first; then the window closes
    // whatever the workspace save answered, as the box keeps the last
    // revision that reached it.
    window.setCloseGuard([self, grid, shown] {
        auto ask = GridCloseAlert::asker([shown]() -> QWidget* { return shown.data(); });
        auto own = [self] { return closeAfterSave(self); };
        return GridCloseGuard::windowShouldClose(grid, std::move(ask), std::move(own));
    });
    // A save that fails at quit names the window by its project.
    quit.addSave(
        this, [model] { return model ? model->projectList().windowTitle() : QString(); },
        [self] { return saveOf(self); });
}

QCoro::Task<bool> WindowSession::closeAfterSave(QPointer<WindowSession> session) {
    if (session) co_await session->saveBeforeClosing();
    co_return true;
}

QCoro::Task<bool> WindowSession::saveOf(QPointer<WindowSession> session) {
    if (!session) co_return true;
    co_return co_await session->saveBeforeClosing();
}

WindowSession::~WindowSession() {
    // The window's change feed may be waiting in the box for up to 20 s; it
    // ends now, before the model goes, instead of holding a worker that long.
    box_->endWaits(*client_);
}

QCoro::Task<bool> WindowSession::saveBeforeClosing() {
    QPointer<WindowSession> self(this);
    if (root_) {
        // A window that closes while it still loads starts nothing after
        // this. Its workspace stays on hold until the running load step has
        // unwound, and a save on hold is refused, so the save waits for that.
        root_->cancelFirstLoads();
        const TaskHandle<> loads = root_->firstLoads();
        if (loads.isValid() && !loads.isDone()) co_await loads.finished();
        if (!self) co_return true;
    }
    co_return co_await model_->sync().saveBeforeClosing();
}

}  // namespace tolvan::ui
