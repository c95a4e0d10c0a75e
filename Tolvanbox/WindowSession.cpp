#include "Tolvanbox/WindowSession.h"

#include "Tolvanbox/DesktopBox.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/shell/QuitController.h"
#include "TolvanUI/views/shell/ProjectWindow.h"

namespace tolvan::ui {

WindowSession::WindowSession(ProjectWindow& window, const DesktopBox& box, std::shared_ptr<ClientExecutor> executor,
                             Clock& clock, Prefs& prefs, QuitController& quit)
    : QObject(&window) {
    model_ = new AppModel(ClientCalls(box.newClient(), std::move(executor)), clock, prefs,
                          QStringLiteral("this computer"), std::nullopt, this);
    model_->setOwnBox(true);
    QPointer<WindowSession> self(this);
    // The window closes whatever the save answered; the box keeps the last
    // revision that reached it.
    window.setCloseGuard([self] { return closeAfterSave(self); });
    // A save that fails at quit names the window by its project.
    QPointer<AppModel> model(model_);
    quit.addSave(
        this, [model] { return model ? model->windowTitle() : QString(); }, [self] { return saveOf(self); });
    firstLoads(firstLoadsToken_);
}

QCoro::Task<bool> WindowSession::closeAfterSave(QPointer<WindowSession> session) {
    if (session) co_await session->saveBeforeClosing();
    co_return true;
}

QCoro::Task<bool> WindowSession::saveOf(QPointer<WindowSession> session) {
    if (!session) co_return true;
    co_return co_await session->saveBeforeClosing();
}

WindowSession::~WindowSession() { firstLoadsToken_.cancel(); }

QCoro::Task<bool> WindowSession::saveBeforeClosing() {
    // A window that closes while it still loads starts nothing after this.
    firstLoadsToken_.cancel();
    co_return co_await model_->saveBeforeClosing();
}

QCoro::Task<> WindowSession::firstLoads(CancelToken token) {
    QPointer<WindowSession> self(this);
    QPointer<AppModel> model(model_);
    const bool listed = co_await model->loadProjects();
    if (!self || !model || token.isCancelled()) co_return;
    model->loadPinnedFiles();
    model->restoreFileTree(std::nullopt);
    model->restoreActiveWorktrees();
    co_await model->loadFileRoots();
    if (!self || !model || token.isCancelled()) co_return;
    // Without a project list there is no project to open a workspace of.
    if (listed) {
        co_await model->loadWorkspace();
        if (!self || !model) co_return;
        if (token.isCancelled()) {
            // The window began closing meanwhile: its sync loop stays off.
            co_await model->stopSyncLoop();
            if (!self) co_return;
        }
    }
    loaded_ = true;
    Q_EMIT loaded();
}

}  // namespace tolvan::ui
