#include "Tolvanbox/WindowContent.h"

#include "Tolvanbox/DesktopBox.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/runtime/ClientExecutor.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/RootView.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"

namespace tolvan::ui {

RootView* WindowContent::install(ProjectWindow& window, const DesktopBox& box, Prefs& prefs, Clock& clock,
                                 SystemActions& system, std::shared_ptr<ClientExecutor> executor) {
    ClientCalls calls(box.newClient(), executor);
    auto* model = new AppModel(calls, clock, prefs, QStringLiteral("this computer"), std::nullopt, &window);
    model->setOwnBox(true);
    auto* panels = new WindowPanels(&window);
    auto* root = new RootView(*model, *panels, RootView::Services{prefs, clock, system, calls});
    root->setWorkspaceView(new WorkspaceView(*model, prefs, &system));
    root->attach(window);
    // The title follows the window's project.
    QObject::connect(model, &AppModel::projectsChanged, &window, [&window, model] {
        window.setWindowTitle(model->windowTitle());
    });
    QObject::connect(model, &AppModel::projectIdChanged, &window, [&window, model] {
        window.setWindowTitle(model->windowTitle());
    });
    return root;
}

}  // namespace tolvan::ui
