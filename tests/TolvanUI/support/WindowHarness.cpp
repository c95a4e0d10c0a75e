/*
 * Makes window models that share the harness's clock and preferences, and runs their first loads
 * in order, projects before the workspace.
 */
#include "tests/TolvanUI/support/WindowHarness.h"

#include "TolvanUI/models/sync/WorkspaceSync.h"

namespace tolvan::ui::testing {

std::unique_ptr<AppModel> WindowHarness::makeWindow(std::optional<std::string> projectId) {
    return std::make_unique<AppModel>(calls(), clock, *prefs, QStringLiteral("this computer"), std::move(projectId));
}

void WindowHarness::open(AppModel& model) {
    run(model.projectList().loadProjects());
    run(model.sync().loadWorkspace());
}

}  // namespace tolvan::ui::testing
