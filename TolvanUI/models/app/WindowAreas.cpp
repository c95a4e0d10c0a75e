#include "TolvanUI/models/app/WindowAreas.h"

#include "TolvanUI/models/app/AppModel.h"

namespace tolvan::ui {

PaletteCatalogue::Areas WindowAreas::palette(AppModel& model) {
    return {.projects = model.projectList(),
            .sidebar = model.sidebar(),
            .git = model.git(),
            .gitSteps = model.gitSteps(),
            .gitRepos = model.gitRepos(),
            .preferences = model.preferences(),
            .cards = model.cardLookup(),
            .cardFactory = model.cardFactory(),
            .schemas = model.connectionSchemas(),
            .fileSearch = model.fileSearch(),
            .tree = model.fileTree(),
            .recent = model.recent(),
            .workspaceList = model.workspaceList(),
            .sync = model.sync(),
            .switching = model.switching(),
            .library = model.library()};
}

SidebarFrame::Areas WindowAreas::sidebarFrame(AppModel& model) {
    return {model.sidebar(),           model.projectList(), model.git(),          model.workspace(),  model.preferences(),
            model.connectionSchemas(), model.fileTree(),    model.folderAdding(), model.cardLookup()};
}

}  // namespace tolvan::ui
