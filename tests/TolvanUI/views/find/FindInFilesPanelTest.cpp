/*
 * Drives the find panel with simulated keys and clicks against a fake search client, then checks
 * the rows, the selection, the opened file cards and the window's panel state. PanelWindow wires
 * it together: typed text waits out the debounce on the harness clock, the panel sends one
 * searchText per root, and the answers map supplies the hits. Results show only after settle() has
 * moved that clock, so a case changes answers before it types and settles before it checks them.
 * Opening and closing goes through WindowPanels, whose change signal shows or hides the panel.
 */
#include "TolvanUI/views/find/FindInFilesPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/find/FindResultList.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/views/theme/LookSwitch.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// The hit's own range doubles as its single mark. start counts from 0: in "const foo = 1;" foo
// sits at 6 with length 3.
TextLineHit panelLine(std::int64_t line, std::string text, std::int64_t start, std::int64_t length) {
    return TextLineHit{line, start, length, std::move(text), {TextMark{start, length}}};
}

// The project areas of no project over two roots, the find, a card lookup
// whose file cards are real ones, the window's panels and the panel in a
// host window.
struct PanelWindow {
    // Member initialisers, answers among them, have run before this body, so everything the panel
    // is handed already exists.
    PanelWindow() {
        areas.projectList().setAllRoots(
            {FileRoot{"api", "API", "/home/you/api", false}, FileRoot{"web", "Web app", "/home/you/web", false}});
        // The responder looks into answers at each call, so a case may replace the map after
        // construction. The first argument of the call picks the root.
        harness.client->respondAlways("searchText", [this](const FakeCall& call) {
            const auto found = answers.find(call.args.at(0).get<std::string>());
            TextSearchResult result;
            // A root without an entry gives an empty result, not a failure. web has none by
            // default, so the usual hits all come from api.
            if (found != answers.end()) result.files = found->second;
            // Counted per root: two roots make the "8 files read" of the summary.
            result.searched = 4;
            return result;
        });
        cards.openRealFileCards();
        host.resize(900, 640);
        const FindInFilesPanel::Areas panelAreas{window,        find, areas.scope(), areas.folderAdding(),
                                                 areas.calls(), cards};
        panel = new FindInFilesPanel(panelAreas, panels, system, &host);
        // The panel is the context object of the connection, so deleting the panel also ends it.
        QObject::connect(&panels, &WindowPanels::panelsChanged, panel,
                         [this] { panel->setVisible(panels.findOpen()); });
        // An explicit hide keeps host.show() from showing this child along with the host, so each
        // case starts with the panel closed.
        panel->hide();
        panel->resize(panel->sizeHint());
        host.show();
    }
    // The panel goes while the members it works with still live. A deleted child leaves its
    // parent's list, so host does not delete it again.
    ~PanelWindow() { delete panel; }
    void show() {
        panels.setFindOpen(true);
        settle();
    }
    // The first drain finishes work already queued, the advance lets the debounce run out, and the
    // second drain handles what that set off. settle(0) does the same without moving the clock.
    void settle(int ms = FindInFiles::kDebounceMs) {
        harness.drain();
        harness.clock.advance(std::chrono::milliseconds(ms));
        harness.drain();
        QApplication::processEvents();
    }
    // All the keys land before the clock moves, so "foo" is searched once and "f" and "fo" not at
    // all.
    void type(const QString& text) {
        QTest::keyClicks(panel->searchField(), text);
        settle();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(panel->searchField(), key, mods); }
    std::size_t asked() const { return harness.client->callCount("searchText"); }
    // The file the panel asked to open last, as its card shows it.
    const CardBody::File* openedFile() const {
        return cards.fakeOpeners.opened.empty() ? nullptr : cards.fakeOpeners.opened.back().body.as<CardBody::File>();
    }

    BoxHarness harness;
    // Declaration order matters from here: areas takes the harness and cards takes the calls of
    // areas, so each must come after what it uses.
    ProjectAreas areas{harness, std::nullopt};
    FakeCardLookup cards{areas.calls(), harness.clock};
    FindInFiles find{harness.clock};
    QObject window;  // stands for the window model, which the panel holds weakly
    WindowPanels panels;
    RecordingSystemActions system;
    QWidget host;
    FindInFilesPanel* panel = nullptr;
    // The last number of each file counts the lines found but not listed. main.ts lists 2 and cuts
    // 0, util.go lists 1 and cuts 2, which gives "3 of 5 lines in 2 files".
    std::map<std::string, std::vector<TextFileHits>> answers = {
        {"api",
         {TextFileHits{
              "api", "src/app/main.ts", {panelLine(3, "const foo = 1;", 6, 3), panelLine(9, "foo(bar)", 0, 3)}, 0},
          TextFileHits{"api", "lib/util.go", {panelLine(7, "// foo here", 3, 3)}, 2}}},
    };
};

TEST(FindInFilesPanel, TypingSearchesAfterTheWaitAndTheArrowsWalkTheHits) {
    PanelWindow w;
    w.show();
    EXPECT_EQ(w.asked(), 0u);  // no text, no request
    EXPECT_EQ(w.panel->emptyText(),
              "Type what to find. It searches every file of the project, in the active worktree of each repo.");
    w.type(QStringLiteral("foo"));
    EXPECT_EQ(w.asked(), 2u);  // one request per root, for the whole word only
    const auto& lists = w.panel->list()->lists();
    // Two file headers, three hits and the More row make six.
    ASSERT_EQ(lists.rows.size(), 6u);  // lib/util.go ends in a More row
    // Two roots were searched, but only api has hits.
    EXPECT_FALSE(lists.severalRoots);
    EXPECT_EQ(w.panel->selection(), 0);
    EXPECT_TRUE(w.panel->summaryText().startsWith(QStringLiteral("3 of 5 lines in 2 files \u00B7 8 files read")));
    // From hit 0 the three presses give 1, 2, 2: the walk stops at the last hit and does not wrap.
    for (int i = 0; i < 3; ++i) w.key(Qt::Key_Down);
    EXPECT_EQ(w.panel->selection(), 2);
    w.key(Qt::Key_Up);
    EXPECT_EQ(w.panel->selection(), 1);
    // A change of a switch searches again and goes back to the first hit.
    w.panel->toggle(1)->click();
    // Checked before settle(), so the selection must reset with the click itself and not with the
    // new answers.
    EXPECT_EQ(w.panel->selection(), 0);
    EXPECT_TRUE(w.find.query().wholeWord);
    w.settle();
    EXPECT_EQ(w.asked(), 4u);
    EXPECT_EQ(w.panel->toggle(1)->accessibleName(), "Whole Words");
    EXPECT_EQ(w.panel->toggle(1)->accessibleDescription(), "Not inside a longer name");
    EXPECT_EQ(w.panel->toggle(2)->toolTip(), "Regex (ICU)");
}

TEST(FindInFilesPanel, AFilesFirstHitShowsTheFilesHeaderAbove) {
    PanelWindow w;
    // Enough files that the list scrolls: each of 40 files has two hits.
    std::vector<TextFileHits> many;
    // File f holds hits 2f and 2f + 1 and takes three rows, its header included.
    for (int f = 0; f < 40; ++f)
        many.push_back(TextFileHits{"api",
                                    "src/file" + std::to_string(f) + ".ts",
                                    {panelLine(1, "foo one", 0, 3), panelLine(2, "foo two", 0, 3)},
                                    0});
    w.answers["api"] = many;
    w.show();
    w.type(QStringLiteral("foo"));
    FindResultList* list = w.panel->list();
    // Fits only a file's first hit, whose header is the row above. For a second hit the row above
    // is another line, so the kind check fails. A header cut by the viewport's edge counts as not
    // shown.
    const auto headerShown = [&](std::int64_t hit) {
        const auto& lists = list->lists();
        const std::size_t row = lists.hitRows[static_cast<std::size_t>(hit)];
        const QRect header = list->visualRect(list->model()->index(static_cast<int>(row) - 1, 0));
        return lists.rows[row - 1].kind == FindPanelRow::Kind::File && list->viewport()->rect().contains(header);
    };
    // Guards the checks below: in a list that fits whole, the headers would be in view without any
    // scrolling.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "the results open at their top";
    EXPECT_TRUE(headerShown(0)) << "the first hit's file is named above it";
    // Walk down past the fold, and back up to a file's first hit.
    for (int i = 0; i < 30; ++i) w.key(Qt::Key_Down);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    w.key(Qt::Key_Up);
    w.key(Qt::Key_Up);
    // 30 down and 2 up end at hit 28, the first of file14. It sits at row 43, its header at row
    // 42.
    EXPECT_EQ(w.panel->selection(), 28);
    EXPECT_TRUE(headerShown(28)) << "a file's first hit brings its header along";
    for (int i = 0; i < 28; ++i) w.key(Qt::Key_Up);
    // Selecting hit 0 at row 1 must scroll one row further than the hit itself needs, up to the
    // header at row 0.
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

TEST(FindInFilesPanel, EnterOpensTheSelectedLineInAFileCardAndClosesThePanel) {
    PanelWindow w;
    w.show();
    w.type(QStringLiteral("foo"));
    // Two presses reach hit 2, the one listed line of lib/util.go, so the opened path proves that
    // Enter follows the selection and not the first hit.
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Return);
    w.settle(0);
    EXPECT_FALSE(w.panels.findOpen());
    ASSERT_EQ(w.cards.fakeOpeners.opened.size(), 1u);
    const auto* file = w.openedFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->root, "api");
    EXPECT_EQ(file->path, "lib/util.go");
}

TEST(FindInFilesPanel, WithNoHitsEnterDoesNothingAndEscapeCloses) {
    PanelWindow w;
    // Both roots now answer with no files, though they still count files as searched.
    w.answers.clear();
    w.show();
    w.type(QStringLiteral("zzz"));
    EXPECT_EQ(w.panel->emptyText(), "Nothing found.");
    w.key(Qt::Key_Return);
    // Return in the mask field is held to the same rule as in the search field.
    QTest::keyClick(w.panel->maskField(), Qt::Key_Return);
    EXPECT_TRUE(w.panels.findOpen());
    EXPECT_TRUE(w.cards.fakeOpeners.opened.empty());
    EXPECT_TRUE(w.cards.workspace().cards().empty());
    w.key(Qt::Key_Escape);
    EXPECT_FALSE(w.panels.findOpen());
}

TEST(FindInFilesPanel, ClickingALineOpensItAndCopyPathNamesTheLine) {
    PanelWindow w;
    w.show();
    w.type(QStringLiteral("foo"));
    w.panel->copyPath(2);
    EXPECT_EQ(w.system.copied, (std::vector<QString>{QStringLiteral("lib/util.go:7")}));
    FindResultList* list = w.panel->list();
    // A file header takes no click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_TRUE(w.panels.findOpen());
    // Hit 1 lies at row 2, and indexOfHit() does that mapping. Clicks go to the viewport because
    // that is the widget of an item view that receives them, and visualRect() is in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->indexOfHit(1)).center());
    EXPECT_FALSE(w.panels.findOpen());
    ASSERT_EQ(w.cards.fakeOpeners.opened.size(), 1u);
    ASSERT_TRUE(w.openedFile());
    EXPECT_EQ(w.openedFile()->path, "src/app/main.ts");
}

TEST(FindInFilesPanel, TheMoreRowOfACutFileOpensItAfterItsLastListedLineToFindTheRest) {
    PanelWindow w;
    w.show();
    w.type(QStringLiteral("foo"));
    FindResultList* list = w.panel->list();
    const auto& rows = list->lists().rows;
    ASSERT_EQ(rows.back().kind, FindPanelRow::Kind::More);
    // The walk of the hits passes it by.
    for (int i = 0; i < 5; ++i) w.key(Qt::Key_Down);
    EXPECT_EQ(w.panel->selection(), 2);
    // The rows run header, hit 0, hit 1, header, hit 2, More, so More is row 5 and has no hit
    // number.
    EXPECT_EQ(list->indexOfHit(2).row(), 4);

    const QModelIndex more = list->model()->index(static_cast<int>(rows.size()) - 1, 0);
    EXPECT_EQ(more.data().toString(), QStringLiteral("2 more lines not listed. Open the file and find them"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(more).center());
    EXPECT_FALSE(w.panels.findOpen());
    ASSERT_EQ(w.cards.fakeOpeners.opened.size(), 1u);
    ASSERT_TRUE(w.openedFile());
    EXPECT_EQ(w.openedFile()->path, "lib/util.go");
    ASSERT_EQ(w.cards.workspace().cards().size(), 1u);
    // The model is a FileCardModel because the fixture called openRealFileCards().
    auto* file = dynamic_cast<FileCardModel*>(&w.cards.workspace().cards().front()->model());
    ASSERT_TRUE(file);
    // The searched text travels to the card's caret, so the unlisted lines can be found in the
    // opened file.
    EXPECT_EQ(file->caret().takeFind(), QStringLiteral("foo"));
}

TEST(FindInFilesPanel, TheCommandSeedsTheTextFromAOneLineSelection) {
    // seeded is the query text expected after the request. Each query starts as "kept", so that
    // value means the selection was passed over. With regex on, a.b becomes a\.b, whose dot
    // matches only a dot.
    const struct Case {
        const char* name;
        QString text;
        bool regex;
        std::string seeded;
    } cases[] = {
        {"a word", QStringLiteral("foo"), false, "foo"},
        {"escaped under regex", QStringLiteral("a.b"), true, "a\\.b"},
        {"two lines leave the text", QStringLiteral("one\ntwo"), false, "kept"},
        {"spaces leave the text", QStringLiteral("   "), false, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWindow w;
        TextQuery query;
        query.text = "kept";
        query.regex = c.regex;
        w.find.setQuery(query);
        // host owns the editor. Its text is selected and focused before the request, since the
        // request is what turns the selection into the query.
        auto* editor = new QPlainTextEdit(&w.host);
        editor->setPlainText(c.text);
        editor->selectAll();
        editor->show();
        w.host.activateWindow();
        editor->setFocus();
        QApplication::processEvents();
        // Opened first so that the request has a palette to close.
        w.panels.setPaletteOpen(true);
        // What the window's "go.findInFiles" asks of its find.
        w.find.requestOpen();
        EXPECT_TRUE(w.panels.findOpen());
        EXPECT_FALSE(w.panels.paletteOpen());
        EXPECT_EQ(w.find.query().text, c.seeded);
        // Asked again while open, nothing changes.
        editor->setPlainText(QStringLiteral("other"));
        // A second seeding would show up as "other" in the query.
        editor->selectAll();
        w.find.requestOpen();
        EXPECT_EQ(w.find.query().text, c.seeded);
    }
}

TEST(FindInFilesPanel, AnOpenPanelFollowsALookChangedWhileItShows) {
    for (const auto& [from, to] :
         {std::pair{Appearance::Light, Appearance::Dark}, std::pair{Appearance::Dark, Appearance::Light}}) {
        SCOPED_TRACE(to == Appearance::Dark ? "to dark" : "to light");
        const auto opened = [](PanelWindow& w) {
            // foo starts at 5 in this line. With web answering too, hits from both roots are
            // compared.
            w.answers["web"] = {TextFileHits{"web", "README.md", {panelLine(12, "Call foo() first.", 5, 3)}, 0}};
            w.show();
            w.type(QStringLiteral("foo"));
        };
        LookSwitch::set(from);
        PanelWindow switched;
        opened(switched);
        LookSwitch::set(to);
        // Built after the switch, so it has known only the new look. Any colour or style that
        // switched kept from the old one shows up as a difference.
        PanelWindow fresh;
        opened(fresh);
        EXPECT_EQ(LookSwitch::differences(*switched.panel, *fresh.panel), std::vector<std::string>{});
    }
    // The look outlives the windows, so it is put back for the cases that run later.
    LookSwitch::set(Appearance::Light);
}

TEST(FindInFilesPanelScreenshots, ResultsInBothLooks) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // Set before the window is built, so the panel is created under the look it is grabbed in.
        QApplication::setPalette(ThemeController::palette(look));
        PanelWindow w;
        w.answers["web"] = {
            TextFileHits{"web", "README.md", {panelLine(12, "Call foo() before the first render.", 5, 3)}, 0}};
        w.show();
        w.type(QStringLiteral("foo"));
        w.key(Qt::Key_Down);
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // save() returns false when the image cannot be written, for instance into a folder that
        // does not exist, hence the mkpath() above.
        EXPECT_TRUE(w.panel->grab().save(QStringLiteral("%1/find-in-files-%2.png").arg(folder, theme)));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
