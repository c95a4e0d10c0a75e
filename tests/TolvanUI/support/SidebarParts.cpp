/*
 * Builds the sidebar's models on top of a WorkspaceAreas and ties them together with callbacks,
 * then bundles them for the views. The constructor goes from the sidebar state through compose
 * stacks and language support to the file tree, since later models are handed earlier ones.
 * Sidebar and tree then point at each other: the sidebar rereads the tree's listings, and the tree
 * keeps its root folds in the sidebar. The bundles are put together afresh on each call from the
 * same models.
 */
#include "tests/TolvanUI/support/SidebarParts.h"

#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"

namespace tolvan::ui::testing {

SidebarParts::SidebarParts(BoxHarness& h, std::optional<std::string> projectId)
    : h_(h), workspace_(h, std::move(projectId)) {
    const QString box = QStringLiteral("this computer");
    ProjectAreas& projects = workspace_.areas();
    // Captures the address of the folder adding, which workspace_ owns, and not the local
    // reference. The language support and the tree both get this loader, and it has to work long
    // after the constructor returns.
    const auto loadRoots = [adding = &projects.folderAdding()] { return adding->loadFileRoots(); };
    // The project id is read back from the project list because the parameter was already moved
    // into workspace_.
    sidebar_ = std::make_unique<SidebarState>(*h.prefs, box, projects.projectList().projectId());
    preferences_ = std::make_unique<WindowPreferences>(*h.prefs);
    compose_ = std::make_unique<ComposeStacks>(projects.projectList(), projects.banners(), workspace_.workspace(),
                                               projects.connectionSchemas(), projects.calls(), h.clock);
    // The sidebar gets a bare pointer and no ownership; the destructor takes it back.
    sidebar_->setCompose(compose_.get());
    files_ = std::make_unique<FilesState>();
    // files_ has to exist by now, as it is dereferenced here.
    languages_ = std::make_unique<LanguageSupport>(projects.projectList(), *files_, projects.banners(), loadRoots,
                                                   projects.calls(), h.clock, *h.prefs, box);
    languages_->setPolls(std::make_shared<SymbolStatusPolls>());
    tree_ = std::make_unique<FileTree>(projects.projectList(), workspace_.git(), projects.banners(), loadRoots,
                                       projects.calls(), *h.prefs, box);
    // Coming back to the program rereads every folder listing the tree holds;
    // a root's fold is kept in the sidebar's folds, as the window keeps it.
    sidebar_->setRefreshListings([tree = tree_.get()] { return tree->rereadAll(); });
    // The first callback reads a root's fold and the second writes it, both under the Files list,
    // so the two stay in agreement. They capture the SidebarState itself, which outlives the tree:
    // members are destroyed in reverse order of declaration, and tree_ is declared last.
    tree_->setRootFolds({[sidebar = sidebar_.get()](const std::string& checkout) {
                             return sidebar->folds().isOpen(checkout, SidebarFolds::List::Files, true);
                         },
                         [sidebar = sidebar_.get()](const std::string& checkout, bool open) {
                             sidebar->setFold(checkout, open, SidebarFolds::List::Files);
                         }});
}

// The body runs while all members are still alive, so the status loop is stopped before the
// language support it belongs to is destroyed. compose_ is declared after sidebar_ and therefore
// destroyed first; without the reset the sidebar would hold a dangling pointer for that time.
SidebarParts::~SidebarParts() {
    languages_->statusLoop().stop();
    sidebar_->setCompose(nullptr);
}

// Can be const and still give out modifiable models, because workspace_ is mutable and a const
// unique_ptr does not make its target const.
SidebarFrameAreas SidebarParts::frame() const {
    ProjectAreas& projects = workspace_.areas();
    return {.sidebar = *sidebar_,
            .projects = projects.projectList(),
            .git = workspace_.git(),
            .workspace = workspace_.workspace(),
            .preferences = *preferences_,
            .schemas = projects.connectionSchemas(),
            .tree = *tree_,
            .folderAdding = projects.folderAdding(),
            .cards = workspace_.cardLookup()};
}

// Nests a frame() bundle beside the wider set, so both levels name the same sidebar, tree and
// project list.
SidebarAreas SidebarParts::areas() const {
    ProjectAreas& projects = workspace_.areas();
    return {.frame = frame(),
            .scope = projects.scope(),
            .projects = projects.projectList(),
            .sidebar = *sidebar_,
            .git = workspace_.git(),
            .workspace = workspace_.workspace(),
            .workspaceList = workspace_.workspaceList(),
            .sync = workspace_.sync(),
            .switching = workspace_.switching(),
            .preferences = *preferences_,
            .compose = *compose_,
            .languages = *languages_,
            .folderAdding = projects.folderAdding(),
            .prefs = *h_.prefs,
            .clock = h_.clock,
            .boxName = QStringLiteral("this computer")};
}

// The connections part repeats the scope, projects, schemas and calls of the outer bundle, so
// every pane works on the same models. gitSteps is the public fake, which lets a test script or
// inspect what the panes use.
SettingsAreas SidebarParts::settings() const {
    ProjectAreas& projects = workspace_.areas();
    return {.connections = {.scope = projects.scope(),
                            .projects = projects.projectList(),
                            .schemas = projects.connectionSchemas(),
                            .reporter = projects.reporter(),
                            .calls = projects.calls()},
            .scope = projects.scope(),
            .projects = projects.projectList(),
            .git = workspace_.git(),
            .gitSteps = gitSteps,
            .tree = *tree_,
            .schemas = projects.connectionSchemas(),
            .compose = *compose_,
            .folderAdding = projects.folderAdding(),
            .languages = *languages_,
            .calls = projects.calls(),
            .clock = h_.clock};
}

}  // namespace tolvan::ui::testing
