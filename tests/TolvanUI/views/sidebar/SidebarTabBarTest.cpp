/*
 * Covers the tab bar of the full sidebar, the fold header on its own, and the colours in which
 * tree rows are painted. FullSidebar gives each section slot a label with a known text, so a test
 * can tell which section is shown by reading it. Tabs are picked with real clicks, and the results
 * are checked in the widget, in the preferences model and in the stored value. Changes to models
 * reach the widgets only after sidebarTabsSettle().
 */
#include "TolvanUI/views/sidebar/SidebarTabBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/sidebar/GitMarks.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/sidebar/ConnectionsSectionView.h"
#include "TolvanUI/views/sidebar/Sidebar.h"
#include "TolvanUI/views/sidebar/SidebarHeader.h"
#include "TolvanUI/views/sidebar/SidebarRowModel.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"
#include "TolvanUI/views/sidebar/TreeRowDelegate.h"
#include "TolvanUI/views/theme/Palette.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestCompose.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui::testing {
namespace {

void sidebarTabsSettle(BoxHarness& h) {
    // Qt events and box answers can each queue more of the other, so the two take turns for three
    // passes.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        h.drain();
    }
}

// A whole sidebar over project "shop" with the repository r1 and the root
// "app"; each section slot holds a plain label.
struct FullSidebar {
    FullSidebar() {
        h.seedShop();
        // The ids listed in the project have to match the repository and root handed to the
        // project list below, or the sidebar would have nothing to tie them to.
        h.box->projects[0] = Project::make("shop", "Shop", {"r1"}, {"app"}, {});
        h.client->deferNext("gitChanges", 1000);
        model = std::make_unique<SidebarParts>(h);
        model->open();
        model->projectList().setAllRepos({GitRepo{"r1", "r1", "/r1"}});
        model->projectList().setAllRoots({FileRoot{"app", "app", "/app", false}});
        model->sidebar().setCompose(&compose);
        Sidebar::Setup setup;
        setup.clock = &h.clock;
        // The only builder that keeps the frame it is given, so a test can count how often it ran
        // and compare the frame with the sidebar's own.
        setup.sections.files = [this](SidebarFrame& frame, QWidget* parent) -> QWidget* {
            framesSeen.push_back(&frame);
            return new QLabel(QStringLiteral("files here"), parent);
        };
        setup.sections.workspaces = [](SidebarFrame&, QWidget* parent) -> QWidget* {
            return new QLabel(QStringLiteral("workspaces here"), parent);
        };
        setup.sections.repos = [](SidebarFrame&, QWidget* parent) -> QWidget* {
            return new QLabel(QStringLiteral("repos here"), parent);
        };
        setup.sections.compose = [](SidebarFrame&, QWidget* parent) -> QWidget* {
            return new QLabel(QStringLiteral("stacks here"), parent);
        };
        sidebar = std::make_unique<Sidebar>(model->areas(), actions, std::move(setup));
        sidebar->resize(280, 400);
        sidebar->show();
        sidebarTabsSettle(h);
    }
    PartSwitcher& switcher() const { return *sidebar->tabBar()->switcher(); }
    void pick(int segment) {
        // A real click in the middle of the segment, so hit testing and the choice signal are
        // covered along with the switch.
        QTest::mouseClick(&switcher(), Qt::LeftButton, {}, switcher().segmentRect(segment).center().toPoint());
        sidebarTabsSettle(h);
    }

    BoxHarness h;
    // Declared before the model, which keeps its address through setCompose(), so it is still
    // alive when the model is destroyed. The sidebar comes last and is destroyed first.
    SidebarTestCompose compose;
    std::unique_ptr<SidebarParts> model;
    RecordingSystemActions actions;
    std::vector<SidebarFrame*> framesSeen;
    std::unique_ptr<Sidebar> sidebar;
};

TEST(SidebarTabBar, PickingATabShowsItsSectionAndStoresTheChoice) {
    FullSidebar v;
    ASSERT_NE(v.sidebar->tabBar(), nullptr);
    ASSERT_NE(v.sidebar->workspacesSection(), nullptr);
    // One entry, although Git is the tab on show: the files section is built once up front, not
    // when its tab is first picked, and it gets the sidebar's own frame.
    EXPECT_EQ(v.framesSeen, (std::vector<SidebarFrame*>{&v.sidebar->frame()}));
    EXPECT_EQ(v.switcher().accessibleLabel(0), QStringLiteral("Git"));
    EXPECT_EQ(v.switcher().accessibleLabel(2), QStringLiteral("Tables"));
    // Git is shown by default.
    auto* repos = qobject_cast<QLabel*>(v.sidebar->shownSection());
    ASSERT_NE(repos, nullptr);
    EXPECT_EQ(repos->text(), QStringLiteral("repos here"));

    v.pick(1);
    EXPECT_EQ(v.model->preferences().sidebarTab(), SidebarTab::Files);
    EXPECT_EQ(qobject_cast<QLabel*>(v.sidebar->shownSection())->text(), QStringLiteral("files here"));
    // The choice is written under its key as the word "files", not as a number, so the order of
    // the tabs can change without altering what is stored.
    EXPECT_EQ(v.h.prefs->stringValue(QStringLiteral("sidebar.tab"), {}), QStringLiteral("files"));
    v.pick(2);
    // There is no builder for this tab; the sidebar shows its own connections view.
    EXPECT_EQ(v.sidebar->shownSection(), v.sidebar->connectionsView());
    EXPECT_EQ(v.switcher().chosenIndex(), 2);
}

TEST(SidebarTabBar, TheStackTabComesWithAComposeFileAndTheBarFollowsCounts) {
    FullSidebar v;
    // Git, Files and Tables. The stack tab comes after them at index 3, so the indexes of the
    // others hold whether it is there or not.
    EXPECT_EQ(v.sidebar->tabBar()->options().size(), 3u);
    v.compose.set("app", sidebarTestStack("app", true, {ComposeState::Exited}));
    sidebarTabsSettle(v.h);
    ASSERT_EQ(v.sidebar->tabBar()->options().size(), 4u);
    // The one service given, in the Exited state, makes the count 1.
    EXPECT_EQ(v.sidebar->tabBar()->options()[3].count, 1);
    v.pick(3);
    EXPECT_EQ(v.model->preferences().sidebarTab(), SidebarTab::Stack);
    EXPECT_EQ(qobject_cast<QLabel*>(v.sidebar->shownSection())->text(), QStringLiteral("stacks here"));

    // The stacks go: Git shows, the choice stays Stack.
    v.compose.stacks.clear();
    Q_EMIT v.compose.composeStacksChanged();
    sidebarTabsSettle(v.h);
    EXPECT_EQ(v.sidebar->tabBar()->options().size(), 3u);
    EXPECT_EQ(v.switcher().chosenIndex(), 0);
    EXPECT_EQ(v.sidebar->shownSection(), v.sidebar->section(SidebarTab::Git));
    // What is shown and what is stored may differ: falling back to Git must not overwrite the
    // preference, or the user's choice would be lost whenever the stacks go away for a moment.
    EXPECT_EQ(v.model->preferences().sidebarTab(), SidebarTab::Stack);

    GitStatus stopped;
    // No changed files are listed, only a rebase under way, and that alone puts the repository in
    // the Git tab's count.
    stopped.operation = GitOperation::Rebase;
    v.model->workspace().git().setRepoStatus("r1", stopped);
    sidebarTabsSettle(v.h);
    EXPECT_EQ(v.sidebar->tabBar()->options()[0].count, 1);
    EXPECT_TRUE(v.sidebar->tabBar()->options()[0].help.startsWith(QStringLiteral("1 repo with")));
}

TEST(SidebarTabBar, TheWholeSidebarPollsAndASidebarOfOneTabShowsNoBar) {
    FullSidebar v;
    ASSERT_NE(v.sidebar->polling(), nullptr);
    EXPECT_EQ(v.h.client->calls("status").size(), 1u);  // r1's status, loaded once

    RecordingSystemActions actions;
    // Built over the same areas as the full sidebar but fixed to one tab. With no polling of its
    // own, it adds no second poller beside the full one.
    Sidebar only(v.model->areas(), actions, nullptr, SidebarTab::Db);
    EXPECT_EQ(only.tabBar(), nullptr);
    EXPECT_EQ(only.workspacesSection(), nullptr);
    EXPECT_EQ(only.polling(), nullptr);
    v.model->preferences().setSidebarTab(SidebarTab::Files);
    sidebarTabsSettle(v.h);
    // The preference is shared by both sidebars, yet the one fixed to Db must not follow it to
    // Files.
    EXPECT_EQ(only.shownSection(), only.connectionsView());
}

TEST(SidebarHeader, AClickAnywhereOnTheButtonFoldsAndTheDetailShowsOnlyWhileFolded) {
    SidebarHeader header(QStringLiteral("Workspaces"), false, 10);
    header.setDetail(QStringLiteral("3 workspaces"));
    header.resize(260, 30);
    // isVisible() is true only when the parents are shown as well, so the header has to be on
    // screen before the label is checked.
    header.show();
    QApplication::processEvents();
    std::vector<bool> toggles;
    QObject::connect(&header, &SidebarHeader::foldedToggled, [&toggles](bool folded) { toggles.push_back(folded); });
    EXPECT_FALSE(header.detailLabel()->isVisible());
    EXPECT_EQ(header.button()->accessibleName(), QStringLiteral("Fold Workspaces"));

    // Far right of the short title, in the button's empty space.
    const QRect button = header.button()->geometry();
    QTest::mouseClick(header.button(), Qt::LeftButton, {}, QPoint(button.width() - 6, button.height() / 2));
    EXPECT_EQ(toggles, (std::vector<bool>{true}));
    EXPECT_TRUE(header.detailLabel()->isVisible());
    EXPECT_EQ(header.detailLabel()->text(), QStringLiteral("3 workspaces"));
    EXPECT_EQ(header.button()->accessibleName(), QStringLiteral("Unfold Workspaces"));

    // An empty detail hides the label even though the header is still folded.
    header.setDetail(QString());
    EXPECT_FALSE(header.detailLabel()->isVisible());
    header.setFolded(false);  // from the section: no toggle announced
    // Still the single toggle from the click. If setFolded() announced too, a section that sets
    // the header from its own state would be called back for its own change.
    EXPECT_EQ(toggles.size(), 1u);
    EXPECT_EQ(header.button()->accessibleName(), QStringLiteral("Fold Workspaces"));
}

// How many pixels of `area` are near `want`.
int sidebarTabsPixelsNear(const QImage& image, const QRect& area, const QColor& want) {
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Near means that the three channel differences add up to less than 60. Against (200,
            // 40, 40), the pixel (180, 60, 50) differs by 20 + 20 + 10 = 50 and counts. The slack
            // is for smoothed glyph edges, which blend the text colour with the background.
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) <
                60)
                ++n;
        }
    return n;
}

TEST(SidebarRows, FileNamesAndFolderCountsPaintInTheirMarksColour) {
    GitStatus status;
    GitStatusEntry conflict;
    conflict.path = "src/a.cpp";
    conflict.conflicted = true;
    GitStatusEntry added;
    added.path = "src/b.cpp";
    added.untracked = true;
    status.entries = {conflict, added};
    const GitMarks marks(status);

    SidebarRow folder;
    folder.kind = SidebarRow::Kind::Folder;
    folder.key = QStringLiteral("d:src");
    folder.title = QStringLiteral("src");
    // Both entries lie under src, so the folder's count is 2, and the conflict among them decides
    // its colour.
    marks.markFolder(folder, "src");
    SidebarRow red;
    red.kind = SidebarRow::Kind::File;
    red.key = QStringLiteral("f:src/a.cpp");
    red.level = 1;
    red.title = QStringLiteral("a.cpp");
    marks.markFile(red, "src/a.cpp");
    SidebarRow green = red;
    green.key = QStringLiteral("f:src/b.cpp");
    green.title = QStringLiteral("b.cpp");
    // The row is a copy of red, mark and all, so the title colour is cleared before its own mark
    // is set.
    green.titleRole.reset();
    marks.markFile(green, "src/b.cpp");

    SidebarTree tree;
    tree.rows().setRows({folder, red, green});
    tree.resize(260, 100);
    tree.show();
    QApplication::processEvents();
    // Taken from the viewport, not the whole tree, so that the rectangles from visualRect() line
    // up with the image.
    const QImage image = tree.viewport()->grab().toImage();
    const QColor conflictColor = Palette::color(PaletteRole::Red, &tree);
    const QColor addedColor = Palette::color(PaletteRole::Green, &tree);

    // Asks the delegate where each part of a row lies, so the checks follow its layout instead of
    // fixed pixel positions.
    const auto partsOf = [&tree](int row) {
        return tree.delegate().parts(*tree.rows().row(row), tree.visualRect(tree.rows().index(row)));
    };
    EXPECT_GT(sidebarTabsPixelsNear(image, partsOf(0).trailing, conflictColor), 0);  // "2", red: a conflict below
    // The folder's name keeps the plain text colour; only the number beside it is red.
    EXPECT_EQ(sidebarTabsPixelsNear(image, partsOf(0).title, conflictColor), 0);
    EXPECT_GT(sidebarTabsPixelsNear(image, partsOf(1).title, conflictColor), 0);
    EXPECT_EQ(sidebarTabsPixelsNear(image, partsOf(1).title, addedColor), 0);
    EXPECT_GT(sidebarTabsPixelsNear(image, partsOf(2).title, addedColor), 0);
    // The file row starts one level in.
    EXPECT_EQ(partsOf(1).title.left() - partsOf(0).title.left(), TreeRowDelegate::kIndent);
    // The tooltip depends on the point within the row, here the middle of the count.
    EXPECT_EQ(tree.delegate().toolTipAt(*tree.rows().row(0), tree.visualRect(tree.rows().index(0)),
                                        partsOf(0).trailing.center()),
              QStringLiteral("2 changes"));
}

}  // namespace
}  // namespace tolvan::ui::testing
