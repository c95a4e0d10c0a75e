/*
 * Bundles the Git parts of a window model and checks Git writes against the project the window has
 * chosen.
 */
#include "TolvanUI/models/app/GitAreas.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/projects/WindowPermissions.h"

namespace tolvan::ui {

bool GitAreas::allowsGitWrites() const {
    return WindowPermissions::allowsGitWrites(projects.ownBox(), projects.projects(), projects.projectId());
}

GitAreas GitAreas::of(AppModel& model) {
    // Matched by position, so the order must follow the struct.
    return {model, model.projectList(), model.git(), model.gitSteps(), model.gitRepos(), model.clock()};
}

}  // namespace tolvan::ui
