/*
 * Exercises the files tab inside a whole Sidebar over a scripted disk: opening folders and files,
 * removing a root, the notice shown without roots, the offer of a language pack, and screenshots.
 * One fixture holds the models and the record of directory listings; the other puts the sidebar on
 * them and turns a kind, root and path into a click on the matching row. Tests change the script
 * or the models, let the view settle, and then read the tree's rows back.
 */
#include "TolvanUI/views/sidebar/FilesSectionView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/sidebar/FilesSection.h"
#include "TolvanUI/models/sidebar/FilesSectionRows.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/languages/PackInstallPrompt.h"
#include "TolvanUI/views/sidebar/Sidebar.h"
#include "TolvanUI/views/sidebar/SidebarEmpty.h"
#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"
#include "tests/TolvanUI/models/files/FileTreeDisk.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui::testing {
namespace {

// The sidebar's areas over the file tree's scripted disk, without a window
// model: project "shop" opened and its roots loaded.
struct FilesSidebarAreas : FileTreeDisk {
    FilesSidebarAreas() {
        // The script has to be on the box before open(). The roots come from a load of their own,
        // which run() sees through, and clearing the calls afterwards lets reads() start from
        // nothing.
        script(h);
        s.workspace().open();
        h.run(s.workspace().areas().folderAdding().loadFileRoots());
        h.client->clearCalls();
    }
    FileTree& tree() { return s.fileTree(); }
    Workspace& workspace() { return s.workspace().workspace(); }
    // Each listing asked for, as "<root>:<dir>", in order.
    std::vector<std::string> reads() const { return readsOf(h); }

    // s is built on h, so h comes first and outlives it.
    BoxHarness h;
    SidebarParts s{h};
};

// Shows the sidebar on its files tab and finds rows by key. The sidebar is the last member because
// it is given the areas and actions above it and has to be destroyed before them.
struct FilesSidebarView {
    FilesSidebarView() : sidebar(w.s.areas(), actions, nullptr, SidebarTab::Files) {
        sidebar.resize(280, 420);
        sidebar.show();
        settle();
    }
    // Four rounds give events raised by a reply, and calls raised by an event, a turn of their
    // own. The clock is not moved here.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            w.h.drain();
        }
    }
    FilesSectionView& view() const { return *sidebar.filesView(); }
    SidebarTree& tree() const { return *view().tree(); }
    // Builds the key with the same function as the section's rows and compares it with each row's
    // key. The result is -1 when there is no such row, which is also the case for a file whose
    // folder is closed: api's src/main.go has no row until src is opened.
    int rowOf(SidebarRow::Kind kind, const std::string& root, const std::string& path) const {
        const QString key = FilesSectionRows::key(kind, FileRef{root, path});
        const auto& rows = tree().rows().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key) return static_cast<int>(i);
        return -1;
    }
    // A failed assertion leaves only this helper, not the test that called it, so the test goes on
    // without the click.
    void click(SidebarRow::Kind kind, const std::string& root, const std::string& path) {
        const int row = rowOf(kind, root, path);
        ASSERT_GE(row, 0) << root << ":" << path;
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the tree itself. The row must be scrolled into view for its centre to be hit.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualRect(tree().rows().index(row)).center());
        settle();
    }

    FilesSidebarAreas w;
    RecordingSystemActions actions;
    Sidebar sidebar;
};

TEST(FilesSectionView, AClickOpensAFolderAndAnotherOpensTheFileInACard) {
    FilesSidebarView v;
    // The tester checks the model on its change signals for the whole test, and in fatal mode an
    // inconsistent insert or removal aborts the run.
    QAbstractItemModelTester tester(&v.tree().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(v.view().isVisible());
    EXPECT_FALSE(v.view().empty()->isVisible());
    EXPECT_EQ(v.rowOf(SidebarRow::Kind::File, "api", "src/main.go"), -1);

    v.click(SidebarRow::Kind::Folder, "api", "src");
    ASSERT_GE(v.rowOf(SidebarRow::Kind::File, "api", "src/main.go"), 0);
    EXPECT_EQ(v.w.reads().back(), "api:src");

    // Counted relative to the cards already there, so the check does not depend on what opening
    // the project brought.
    const std::size_t before = v.w.workspace().cards().size();
    v.click(SidebarRow::Kind::File, "api", "src/main.go");
    ASSERT_EQ(v.w.workspace().cards().size(), before + 1);
    const auto& card = v.w.workspace().cards().back();
    EXPECT_EQ(card->model().kind(), CardKind::File);
    const CardBody body = card->model().body();
    ASSERT_NE(body.as<CardBody::File>(), nullptr);
    EXPECT_EQ(body.as<CardBody::File>()->path, "src/main.go");

    // Closing the folder takes its rows away; the view reads nothing more.
    const std::size_t reads = v.w.reads().size();
    v.click(SidebarRow::Kind::Folder, "api", "src");
    EXPECT_EQ(v.rowOf(SidebarRow::Kind::File, "api", "src/main.go"), -1);
    EXPECT_EQ(v.w.reads().size(), reads);
}

TEST(FilesSectionView, TheRootMenuRemovesAFolderAfterTheQuestion) {
    FilesSidebarView v;
    const int root = v.rowOf(SidebarRow::Kind::Root, "web", "");
    // The menu is asked for by row, so the point only says where it appears.
    ASSERT_TRUE(v.tree().showMenu(root, v.tree().mapToGlobal(QPoint(20, 10))));
    QMenu* menu = v.tree().openMenu();
    ASSERT_NE(menu, nullptr);
    // Actions are found by object name, which does not change with the visible label.
    menu->findChild<QAction*>(QString::fromLatin1(FilesSectionRows::kRemove))->trigger();
    v.settle();
    QMessageBox* alert = v.view().removalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Remove Web from Tolvanbox?"));
    // With Cancel as the default button, pressing Enter does not remove the folder.
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Cancel"));
    // Takes web, the second root, out of the scripted disk before the removal is confirmed, so
    // that a listing of the roots made after the delete call no longer names it.
    v.w.roots.erase(v.w.roots.begin() + 1);
    QPushButton* remove = nullptr;
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == QStringLiteral("Remove")) remove = qobject_cast<QPushButton*>(button);
    ASSERT_NE(remove, nullptr);
    remove->click();
    // settle() does not call tick(), so each round does it by hand before handling the events and
    // client work that follow.
    for (int i = 0; i < 5; ++i) {
        v.w.h.tick();
        v.settle();
    }
    EXPECT_EQ(v.w.h.client->callCount("deleteFileRoot"), 1u);
    EXPECT_EQ(v.rowOf(SidebarRow::Kind::Root, "web", ""), -1);
}

TEST(FilesSectionView, WithoutRootsTheNoticeAsksForAFolderBelowThePins) {
    FilesSidebarView v;
    // The pin is set while api is still listed and stays when the roots go. It is the single row
    // counted below, and the reason the tree remains visible along with the notice.
    v.w.tree().togglePin({"api", "README.md"});
    v.w.roots.clear();
    // Clearing the script changes nothing in the models by itself; the roots have to be loaded
    // again for the section to notice.
    v.w.h.run(v.w.s.workspace().areas().folderAdding().loadFileRoots());
    v.settle();
    EXPECT_TRUE(v.view().empty()->isVisible());
    EXPECT_TRUE(v.tree().isVisible());
    EXPECT_EQ(v.tree().rows().rowCount(), 1);
    EXPECT_EQ(v.view().empty()->textLabel()->text(), QStringLiteral("No folders."));
}

// A root whose files want a pack not installed offers it above the tree;
// "Not Now" takes the offer away.
TEST(FilesSectionView, ARootThatNeedsAPackOffersItAboveTheTree) {
    FilesSidebarView v;
    // isVisibleTo asks whether the prompts would show within the view, whatever the state of the
    // windows above it, so false means they are hidden themselves.
    EXPECT_FALSE(v.view().prompts()->isVisibleTo(&v.view()));
    LanguagePackInfo python;
    python.id = "python";
    python.name = "Python";
    python.extensions = {"py"};
    python.size = 1'200'000;
    // The packs are set before the status because the status names a pack only by its id, python;
    // the name Python in the headline comes from this list.
    v.w.s.files().setPacks({python});
    SymbolStatus status;
    status.suggested = {"python"};
    // Three files with the extension py lack support, and the one suggested pack covers that
    // extension, so exactly one offer is expected.
    status.missing = {{"py", 3}};
    v.w.s.files().setSymbolStatus("api", status);
    v.settle();
    ASSERT_TRUE(v.view().prompts()->isVisibleTo(&v.view()));
    const auto offers = v.view().prompts()->findChildren<PackInstallPrompt*>();
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers.front()->headline().contains(QStringLiteral("Python")));
    QTest::mouseClick(offers.front()->notNowButton(), Qt::LeftButton);
    v.settle();
    EXPECT_FALSE(v.view().prompts()->isVisibleTo(&v.view()));
}

// The open tree in both looks: every row of the tree's model shows, in its
// order, under its own name; nothing is cut.
TEST(FilesSectionView, ScreenshotsOfAnOpenTree) {
    FilesSidebarView v;
    v.w.tree().togglePin({"api", "README.md"});
    v.click(SidebarRow::Kind::Folder, "api", "src");
    // The row of src/lib exists only once src is open, so the two clicks cannot change places.
    v.click(SidebarRow::Kind::Folder, "api", "src/lib");
    for (const Shot& shot : expectSoundShots(v.sidebar, QStringLiteral("sidebar-files"), QStringLiteral("open-tree"),
                                             [&] { v.settle(); })) {
        const std::vector<QStringList> shown = shownRowTexts(shot, v.tree(), v.sidebar);
        const QAbstractItemModel& model = *v.tree().model();
        // Has to hold before the loop, which uses the same index for the texts in the shot and the
        // rows of the model.
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(model.rowCount()));
        // value(0) gives an empty string for a row without any text, so such a row fails the
        // comparison instead of reading past the end of its list.
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].value(0), model.index(static_cast<int>(i), 0).data().toString()) << i;
        // The pinned file stands before the roots and carries its root's name, API, as a second
        // text.
        EXPECT_EQ(shown.front(), (QStringList{QStringLiteral("README.md"), QStringLiteral("API")}));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
