// The card switcher in a project window of the program over a real
// in-process box: its keys and its Go menu entries open and step it over
// the window's dimming, it lists the window's cards most recent first,
// shows, filters and closes them, and it steps aside for the palette.

#include "TolvanUI/models/deck/CardSwitcher.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CardSwitcherPanel.h"
#include "TolvanUI/views/deck/SwitcherRows.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/RootView.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"
#include "TolvanUI/views/workspace/CardRail.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::ShellWindow;

QStringList switcherTitles(const CardSwitcherPanel& panel) {
    QStringList titles;
    for (const SwitcherCard& card : panel.rows()->listed()) titles << card.title;
    return titles;
}

struct SwitcherRun {
    SwitcherRun() {
        window = run.window;
        run.shell.windows().focusWindowChanged(window->windowHandle());
        root = window->findChild<RootView*>(QStringLiteral("rootView"));
        panel = window->findChild<CardSwitcherPanel*>();
        panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    }
    AppModel& model() { return run.model(); }
    Workspace& workspace() { return run.model().workspace(); }
    bool shown() const { return root->panelLayer()->isShown(FloatingPanel::Switcher) && panel->isVisible(); }
    int selected() const { return switcher().selectedIndex(static_cast<int>(panel->rows()->listed().size())); }
    CardSwitcher& switcher() const { return run.session->model().cardSwitcher(); }
    // Three notes visited in the order gamma, beta, alpha: alpha is focused.
    void openNotes() {
        std::vector<std::shared_ptr<WorkspaceCard>> cards;
        for (const char* text : {"gamma", "beta", "alpha"})
            cards.push_back(model().openers().openNoteCard(std::string(text)));
        for (const auto& card : cards) workspace().focus(card->id());
    }
    QAction* goItem(const char* commandId) const {
        auto* menu = window->menuBar()->findChild<QMenu*>(QString::fromLatin1(WindowCommands::kGoMenu));
        if (!menu) return nullptr;
        Q_EMIT menu->aboutToShow();  // the items follow the window as the menu opens
        return menu->findChild<QAction*>(QString::fromLatin1(commandId));
    }

    tolvan::testing::TempDir dir;
    ShellWindow run{dir.path() / "data"};
    ProjectWindow* window = nullptr;
    RootView* root = nullptr;
    CardSwitcherPanel* panel = nullptr;
    WindowPanels* panels = nullptr;
};

TEST(CardSwitcherEndToEnd, KeysAndTheGoMenuStepItInRecencyOrderAndItShowsTheChosenCard) {
    SwitcherRun s;
    ASSERT_TRUE(s.run.loaded());
    ASSERT_NE(s.root, nullptr);
    ASSERT_NE(s.panel, nullptr);
    ASSERT_NE(s.panels, nullptr);

    // No card: the keys and the menu do nothing, and no banner speaks.
    QTest::keyClick(s.window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(s.switcher().isOpen());
    EXPECT_FALSE(s.shown());
    EXPECT_FALSE(s.model().banners().banner().has_value());
    QAction* recent = s.goItem("go.recent");
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(recent->isEnabled());

    s.openNotes();
    QTest::keyClick(s.window, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(s.shown());
    EXPECT_TRUE(s.panel->hasFocus());
    EXPECT_EQ(switcherTitles(*s.panel), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(s.selected(), 1);
    // A card flagged meanwhile shows its flag in the open panel.
    s.workspace().focusedCard()->setFlagged(true);
    ASSERT_FALSE(s.panel->rows()->listed().empty());
    EXPECT_TRUE(s.panel->rows()->listed()[0].flagged);
    // Ctrl+E on the open panel goes on to the window's keys, which step it
    // and wrap; Shift+Ctrl+E steps back.
    QTest::keyClick(s.panel, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(s.selected(), 2);
    QTest::keyClick(s.panel, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(s.selected(), 0);
    QTest::keyClick(s.panel, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s.selected(), 2);
    QTest::keyClick(s.panel, Qt::Key_Down);
    EXPECT_EQ(s.selected(), 0);
    EXPECT_FALSE(s.model().banners().banner().has_value());

    // Typing filters and selects the first row; Return shows it and closes.
    QTest::keyClicks(s.panel, QStringLiteral("gm"));
    EXPECT_EQ(switcherTitles(*s.panel), QStringList{"gamma"});
    QTest::keyClick(s.panel, Qt::Key_Return);
    EXPECT_FALSE(s.switcher().isOpen());
    EXPECT_FALSE(s.shown());
    ASSERT_TRUE(s.workspace().focusedCard());
    EXPECT_EQ(s.workspace().focusedCard()->model().title(), QStringLiteral("gamma"));

    // Backwards from the menu opens on the last card, with an empty query;
    // Escape closes it.
    recent = s.goItem("go.recentBack");
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(recent->isEnabled());
    recent->trigger();  // menu commands run once the menu has closed
    ASSERT_TRUE(tolvan::testing::eventually([&] { return s.shown(); }, 5'000));
    EXPECT_TRUE(s.panel->queryText().isEmpty());
    EXPECT_EQ(switcherTitles(*s.panel), (QStringList{"gamma", "alpha", "beta"}));
    EXPECT_EQ(s.selected(), 2);
    QTest::keyClick(s.panel, Qt::Key_Escape);
    EXPECT_FALSE(s.shown());
    EXPECT_EQ(s.workspace().focusedCard()->model().title(), QStringLiteral("gamma"));
}

TEST(CardSwitcherEndToEnd, MarkedCardsCloseAndTheDimmingAndThePaletteHideIt) {
    SwitcherRun s;
    ASSERT_TRUE(s.run.loaded());
    ASSERT_NE(s.panel, nullptr);
    s.openNotes();

    // Shift+Down marks the selected row and the next; Delete closes both.
    s.goItem("go.recent")->trigger();
    ASSERT_TRUE(tolvan::testing::eventually([&] { return s.shown(); }, 5'000));
    QTest::keyClick(s.panel, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(s.panel->footerText().startsWith(QStringLiteral("2 marked")));
    QTest::keyClick(s.panel, Qt::Key_Delete);
    ASSERT_EQ(s.workspace().cards().size(), 1u);
    EXPECT_EQ(s.workspace().cards()[0]->model().title(), QStringLiteral("alpha"));
    EXPECT_TRUE(s.shown());
    EXPECT_EQ(switcherTitles(*s.panel), QStringList{"alpha"});

    // A click on the dimming around the panel closes the switcher.
    QWidget* dim = s.root->panelLayer()->dimming(FloatingPanel::Switcher);
    ASSERT_NE(dim, nullptr);
    QTest::mouseClick(dim, Qt::LeftButton, {}, QPoint(5, dim->height() - 5));
    EXPECT_FALSE(s.switcher().isOpen());
    EXPECT_FALSE(s.panels->switcherOpen());
    EXPECT_FALSE(s.shown());

    // The palette hides it and keeps its selection; it comes back with an
    // empty query.
    QTest::keyClick(s.window, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(s.shown());
    QTest::keyClicks(s.panel, QStringLiteral("al"));
    s.switcher().setRawSelection(4);
    s.panels->setPaletteOpen(true);
    EXPECT_FALSE(s.shown());
    EXPECT_TRUE(s.switcher().isOpen());
    s.panels->setPaletteOpen(false);
    ASSERT_TRUE(s.shown());
    EXPECT_TRUE(s.panel->queryText().isEmpty());
    EXPECT_EQ(s.switcher().rawSelection(), 4);

    // The last card closing by any other way closes the switcher too.
    s.workspace().closing().closeCards({s.workspace().cards()[0]->id()});
    EXPECT_TRUE(s.workspace().cards().empty());
    EXPECT_FALSE(s.switcher().isOpen());
    EXPECT_FALSE(s.shown());
}

// A file card shows its file's symbol, the same on the rail and in the
// switcher: a Markdown file's is not a C file's, and neither is the plain
// symbol of the file kind; other cards show their kind's.
TEST(CardSwitcherEndToEnd, FileCardsShowTheirFilesSymbolOnTheRailAndInTheSwitcher) {
    tolvan::testing::TempDir dir;
    const auto project = dir.path() / "project";
    std::filesystem::create_directories(project / "src");
    std::ofstream(project / "README.md") << "# Shop\n";
    std::ofstream(project / "src" / "main.c") << "int main(void) { return 0; }\n";
    ShellWindow run(dir.path() / "data", ShellWindow::Open::Later);
    const FileRoot root = run.box.newClient()->saveFileRoot(FileRoot{"proj", "project", project.string()});
    run.open();
    ASSERT_TRUE(run.loaded());
    run.shell.windows().focusWindowChanged(run.window->windowHandle());
    CardOpeners& openers = run.model().openers();
    const struct Case {
        std::shared_ptr<WorkspaceCard> card;
        const char* symbol;
    } cases[] = {
        {openers.openFile(root.id, "README.md", std::nullopt), "doc.plaintext"},
        {openers.openFile(root.id, "src/main.c", std::nullopt), "curlybraces"},
        {openers.openNoteCard(std::string("plan")), "note.text"},
    };
    auto* rail = run.window->findChild<CardRail*>();
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(tolvan::testing::eventually([&] { return rail->rowCount() == 3; }));
    auto* panel = run.window->findChild<CardSwitcherPanel*>();
    ASSERT_NE(panel, nullptr);
    QTest::keyClick(run.window, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->rows()->listed().size(), 3u);
    for (const Case& c : cases) {
        ASSERT_NE(c.card, nullptr);
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(c.card->symbolName(), QString::fromLatin1(c.symbol));
        ASSERT_NE(rail->row(c.card->id()), nullptr);
        EXPECT_EQ(rail->row(c.card->id())->data().symbol, QString::fromLatin1(c.symbol));
        const auto& listed = panel->rows()->listed();
        const auto row = std::find_if(listed.begin(), listed.end(),
                                      [&](const SwitcherCard& card) { return card.id == c.card->id(); });
        ASSERT_NE(row, listed.end());
        EXPECT_EQ(row->symbol, QString::fromLatin1(c.symbol));
    }
}

}  // namespace
}  // namespace tolvan::ui
