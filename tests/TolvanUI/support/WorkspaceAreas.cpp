/*
 * Builds the workspace models over the project areas and connects them through callbacks. Sync
 * makes and refreshes cards through the factory, switching works on top of sync, and the project
 * areas reach switching through a function filled in last. Teardown undoes this from the top down.
 */
#include "tests/TolvanUI/support/WorkspaceAreas.h"

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui::testing {

WorkspaceAreas::WorkspaceAreas(BoxHarness& h, std::optional<std::string> projectId)
    : h_(h), projects_(h, std::move(projectId)), cards_(projects_.calls(), h.clock) {
    const QString box = QStringLiteral("this computer");
    const ClientCalls& calls = projects_.calls();
    // Passed as plain pointers, so the harness must outlive these areas.
    workspace().useSettings(&h.clock, h.prefs.get());
    factory_ = std::make_unique<CardFactory>(workspace(), projects_.reporter());
    list_ = std::make_unique<WorkspaceList>(calls, projects_.scope());
    recent_ = std::make_unique<RecentItems>(calls, h.clock, projects_.scope());
    git_ = std::make_unique<GitState>(calls, h.clock, *h.prefs, box, projects_.projectList(), projects_.reporter(),
                                      cards_);
    // Takes the list, recent items and Git state by dereferencing them, so all three must be made
    // before it.
    sync_ = std::make_unique<WorkspaceSync>(
        calls, h.clock, *h.prefs, box, projects_.projectList(), workspace(), projects_.banners(), *list_, *recent_,
        *git_,
        WorkspaceSync::Window{[this](const Card& card) { return factory_->makeWorkspaceCard(card); },
                              [this](bool all) { return factory_->refreshFileCards(all); }});
    switching_ = std::make_unique<WorkspaceSwitching>(
        calls, h.clock, *sync_, projects_.projectList(), workspace(), projects_.reporter(), *list_, *recent_, *git_,
        [this](const std::optional<std::string>& previousProject) { restoredFrom.push_back(previousProject); });
    // projects_ is built before switching_ exists, so this can only be set here.
    projects_.switchProject = [this](std::string id) { return switching_->switchProject(std::move(id)); };
}

// The callback goes first because it reaches into switching_. Switching is destroyed before the
// sync it was given, and the background fetch is stopped while git_ is still alive.
WorkspaceAreas::~WorkspaceAreas() {
    projects_.switchProject = nullptr;
    switching_.reset();
    sync_.reset();
    git_->availability().stopBackgroundFetch();
}

void WorkspaceAreas::open() {
    h_.run(projects_.projectList().loadProjects());
    h_.run(sync_->loadWorkspace());
}

}  // namespace tolvan::ui::testing
