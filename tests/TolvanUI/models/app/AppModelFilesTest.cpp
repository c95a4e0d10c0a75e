#include "TolvanUI/models/app/AppModel.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/sidebar/ProjectRestore.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "tests/TolvanUI/models/files/FileTreeTestWindow.h"

namespace tolvan::ui::testing {
namespace {

// How the window ties its file tree to the sidebar and to the switching of
// projects.

TEST(AppModelFiles, TheSidebarsComeBackRefreshRereadsEveryHeldListing) {
    FileTreeTestWindow w;
    for (const char* dir : {"", "docs"}) w.read("api", dir);
    w.h.client->clearCalls();
    // What the sidebar runs when the program becomes active again.
    const SidebarState::RefreshListings& refresh = w.model->sidebar().refreshListings();
    ASSERT_TRUE(static_cast<bool>(refresh));
    w.disk[{"api", "docs"}].push_back(treeFile("docs/new.md"));
    w.h.run(refresh());
    std::vector<std::string> reads = w.reads();
    std::sort(reads.begin(), reads.end());
    EXPECT_EQ(reads, (std::vector<std::string>{"api:", "api:docs"}));
    EXPECT_EQ(w.tree().listing({"api", "docs"})->size(), 2u);
}

TEST(AppModelFiles, EachProjectGetsBackItsOwnOpenFoldersInThisWindow) {
    FileTreeTestWindow w;
    w.read("api", "");
    w.tree().toggleExpanded("api", "src");
    w.h.drain();
    w.h.run(w.model->switching().switchProject("blog"));
    EXPECT_TRUE(w.tree().expanded().empty());
    w.tree().toggleExpanded("web", "assets");
    w.h.drain();
    w.h.run(w.model->switching().switchProject("shop"));
    EXPECT_EQ(w.tree().expanded(), (std::set<FileRef>{{"api", "src"}}));
    // The listings survive the switches.
    EXPECT_NE(w.tree().listing({"api", "src"}), nullptr);
    // A new window of the project starts with no folder open.
    auto again = w.h.makeWindow();
    w.h.open(*again);
    again->restoring().restoreFileTree(std::nullopt);
    EXPECT_TRUE(again->fileTree().expanded().empty());
}

}  // namespace
}  // namespace tolvan::ui::testing
