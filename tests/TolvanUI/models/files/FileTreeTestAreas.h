#pragma once
// The file tree over its scripted disk (FileTreeDisk) without a window
// model: the workspace areas of project "shop" opened and its roots loaded,
// the sidebar state keeping the roots' folds, and the tree made and tied to
// them as the window does. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "tests/TolvanUI/models/files/FileTreeDisk.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {

struct FileTreeTestAreas : FileTreeDisk {
    FileTreeTestAreas() {
        script(h);
        fileTree.setRootFolds({[this](const std::string& checkout) {
                                   return sidebar.folds().isOpen(checkout, SidebarFolds::List::Files, true);
                               },
                               [this](const std::string& checkout, bool open) {
                                   sidebar.setFold(checkout, open, SidebarFolds::List::Files);
                               }});
        areas.open();
        h.run(loadFileRoots());
        h.client->clearCalls();
    }

    FileTree& tree() { return fileTree; }
    // How the window's areas load the roots: through the folder adding.
    QCoro::Task<> loadFileRoots() { return areas.areas().folderAdding().loadFileRoots(); }

    // Each listing asked for, as "<root>:<dir>", in order.
    std::vector<std::string> reads() const { return readsOf(h); }

    void read(const std::string& root, const std::string& path, bool quiet = true) {
        h.run(fileTree.reread(root, path, quiet));
    }

    BoxHarness h;
    WorkspaceAreas areas{h};
    SidebarState sidebar{areas.prefs(), QStringLiteral("this computer"), areas.projectList().projectId()};
    FileTree fileTree{areas.projectList(),
                      areas.git(),
                      areas.banners(),
                      [this] { return loadFileRoots(); },
                      areas.areas().calls(),
                      areas.prefs(),
                      QStringLiteral("this computer")};
};

}  // namespace tolvan::ui::testing
