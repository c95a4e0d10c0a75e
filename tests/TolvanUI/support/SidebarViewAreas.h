#pragma once
// The sidebar's areas without a window model, for the views that take them
// whole: the workspace areas (the projects with their connections' schemas
// and folder adding, the workspace with its list, sync and switching, the
// Git state), the sidebar state, the window's real preferences, a file tree,
// the compose stacks and a language support, made and tied to each other as
// the window makes and ties them. sidebar() hands them out as the window's
// wiring does. GUI thread only.

#include <memory>
#include <optional>
#include <string>

#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/scope/SidebarAreas.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {

class SidebarViewAreas {
public:
    explicit SidebarViewAreas(BoxHarness& h, std::optional<std::string> projectId = std::string("shop"))
        : h_(h),
          areas(h, projectId),
          sidebar(*h.prefs, kBox, projectId),
          preferences(*h.prefs),
          tree(
              areas.projectList(), areas.git(), areas.banners(), [this] { return loadFileRoots(); },
              areas.areas().calls(), *h.prefs, kBox),
          compose(areas.projectList(), areas.areas().reporter(), areas.workspace(), areas.areas().connectionSchemas(),
                  areas.areas().calls(), h.clock),
          languages(
              areas.projectList(), files, areas.areas().reporter(), [this] { return loadFileRoots(); },
              areas.areas().calls(), h.clock, *h.prefs, kBox) {
        languages.setPolls(std::make_shared<SymbolStatusPolls>());
        // Coming back to the program reads every folder listing the tree holds.
        sidebar.setRefreshListings([this] { return tree.rereadAll(); });
        tree.setRootFolds({[this](const std::string& checkout) {
                               return sidebar.folds().isOpen(checkout, SidebarFolds::List::Files, true);
                           },
                           [this](const std::string& checkout, bool open) {
                               sidebar.setFold(checkout, open, SidebarFolds::List::Files);
                           }});
    }
    ~SidebarViewAreas() { languages.statusLoop().stop(); }
    SidebarViewAreas(const SidebarViewAreas&) = delete;
    SidebarViewAreas& operator=(const SidebarViewAreas&) = delete;

    // How the window's areas load the roots: through the folder adding.
    QCoro::Task<> loadFileRoots() { return areas.areas().folderAdding().loadFileRoots(); }

    SidebarAreas sidebarAreas() {
        FolderAdding& adding = areas.areas().folderAdding();
        return {.frame = {sidebar, areas.projectList(), areas.git(), areas.workspace(), preferences,
                          areas.areas().connectionSchemas(), tree, adding, areas.cardLookup()},
                .scope = areas.scope(),
                .projects = areas.projectList(),
                .sidebar = sidebar,
                .git = areas.git(),
                .workspace = areas.workspace(),
                .workspaceList = areas.workspaceList(),
                .sync = areas.sync(),
                .switching = areas.switching(),
                .preferences = preferences,
                .compose = compose,
                .languages = languages,
                .folderAdding = adding,
                .prefs = *h_.prefs,
                .clock = h_.clock,
                .boxName = kBox};
    }

private:
    inline static const QString kBox = QStringLiteral("this computer");
    BoxHarness& h_;

public:
    WorkspaceAreas areas;
    SidebarState sidebar;
    WindowPreferences preferences;
    FileTree tree;
    ComposeStacks compose;
    FilesState files;
    LanguageSupport languages;
};

}  // namespace tolvan::ui::testing
