/*
 * Runs the command palette over a nearly whole set of window models, with a fake client and a
 * clock moved by hand, and checks typing, selection, running, closing, sizing and painting.
 * PaletteParts builds the models the palette works on; PaletteViewRig puts a focused editor and
 * the floating palette into one host widget and opens the palette through WindowPanels. Keys go to
 * the palette's field and change the query, the rows follow, and Return runs the selected row and
 * closes the palette. Searches wait for a pause in typing, so tests advance the clock first and
 * then drain the pending work.
 */
#include "TolvanUI/views/palette/CommandPaletteView.h"

#include <set>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/palette/CommandPalette.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/runtime/SidebarTab.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/languages/PackInstallLink.h"
#include "TolvanUI/views/palette/PaletteRowList.h"
#include "TolvanUI/views/palette/PanelSearchField.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui {
namespace {

using testing::BoxHarness;
using testing::cardId;
using testing::SidebarParts;

// The window's areas the palette's entries read and act through, over the
// sidebar's parts: the Git steps and repositories, the file search and the
// SQL library, made as the window makes them.
struct PaletteParts {
    // The window comes first because projects() and workspace() reach through it, and steps comes
    // before repos, which takes it as an argument. The callbacks capture this, so the object must
    // not move; the rig keeps it behind a unique_ptr.
    explicit PaletteParts(BoxHarness& h)
        : window(h),
          steps(projects().calls(), projects().banners(), projects().projectList(), workspace().cardLookup(),
                workspace().git()),
          repos(projects().calls(), *h.prefs, QStringLiteral("this computer"), projects().banners(),
                projects().projectList(), workspace().cardLookup(), workspace().git(), steps,
                {[this] { window.preferences().setSidebarTab(SidebarTab::Db); },
                 [this](std::function<QCoro::Task<>()> open) {
                     return workspace().cardFactory().openInSplit(std::move(open));
                 }}),
          fileSearch(
              projects().scope(), [adding = &projects().folderAdding()] { return adding->loadFileRoots(); },
              projects().calls(), h.clock),
          library(projects().reporter(), workspace().cardLookup(), projects().connectionSchemas(), projects().calls(),
                  h.clock) {}

    testing::WorkspaceAreas& workspace() { return window.workspace(); }
    testing::ProjectAreas& projects() { return window.workspace().areas(); }
    // Gathers the parts in one value for the view's constructor. Designated initialisers have to
    // follow the order in which Areas declares its fields, so a new entry goes in at its declared
    // place.
    PaletteCatalogue::Areas areas() {
        return {.projects = projects().scope(),
                .sidebar = window.sidebar(),
                .git = workspace().git(),
                .gitSteps = steps,
                .gitRepos = repos,
                .preferences = window.preferences(),
                .cards = workspace().cardLookup(),
                .cardFactory = workspace().cardFactory(),
                .schemas = projects().connectionSchemas(),
                .fileSearch = fileSearch,
                .tree = window.fileTree(),
                .recent = workspace().recent(),
                .workspaceList = workspace().workspaceList(),
                .sync = workspace().sync(),
                .switching = workspace().switching(),
                .library = library};
    }

    // Initialisation follows this order and not the order of the constructor's list. Moving window
    // below the others would make them read it before it exists.
    SidebarParts window;
    GitSteps steps;
    GitRepos repos;
    FileSearch fileSearch;
    SQLLibrary library;
};

// A window's worth of palette: the seeded shop workspace (two note cards),
// an editor that has the focus, and the palette in the floating layer over
// them, as the window places it.
struct PaletteViewRig {
    // `folders` joins the project's file roots, known to the window.
    explicit PaletteViewRig(std::vector<std::string> folders = {}) {
        // The shop is seeded and its folders are set before the window opens, so the project
        // already has them at that point.
        h.seedShop();
        h.box->projects.front().folders = folders;
        model = std::make_unique<PaletteParts>(h);
        model->window.open();
        std::vector<FileRoot> roots;
        // The id fills the first two fields and ends the path: "api" gives "/home/you/api".
        for (const std::string& id : folders) roots.push_back(FileRoot{id, id, "/home/you/" + id, false});
        // Without folders the window's own root list is left as it is, not replaced by an empty
        // one.
        if (!roots.empty()) model->window.projectList().setAllRoots(roots);
        host.resize(900, 640);
        auto* column = new QVBoxLayout(&host);
        editor = new QLineEdit(&host);
        column->addWidget(editor);
        // The layer is a child of the host but is not added to the column, so the layout gives it
        // no slot and it can lie over the editor.
        layer = new FloatingPanelLayer(panels, &host);
        view = new CommandPaletteView(model->areas(), model->window.languages(), panels);
        layer->setPanelWidget(FloatingPanel::Palette, view);
        host.show();
        editor->setFocus();
        // Google Test's fatal assertions cannot be used in a constructor, so a failed wait is
        // recorded and the set-up goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The editor must hold the focus before a palette opens, or the tests could not tell that
        // closing hands it back.
        EXPECT_TRUE(QTest::qWaitFor([this] { return editor->hasFocus(); }));
    }

    // Opens the palette and waits until its field has the focus.
    PanelSearchField* open(const QString& seed = QString()) {
        panels.openPalette(seed);
        PanelSearchField* field = view->field();
        // The function returns a value, which rules out a fatal assertion here. Callers get null
        // on failure and have to assert on it before sending keys.
        EXPECT_NE(field, nullptr);
        if (!field) return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
        return field;
    }

    QString selectedTitle() const {
        // A closed palette and one with nothing selected both give an empty title, so a comparison
        // fails instead of following a null pointer.
        const PaletteItem* item = view->palette() ? view->palette()->selected() : nullptr;
        return item ? item->title : QString();
    }

    // Destruction runs upwards from the end: the host deletes the editor and the layer while
    // panels, model and harness still exist. Moving host above them would turn that round.
    BoxHarness h;
    std::unique_ptr<PaletteParts> model;
    WindowPanels panels;
    QWidget host;
    // The editor and the layer are owned by the host through Qt's parent link; these pointers are
    // just for reaching them.
    QLineEdit* editor = nullptr;
    FloatingPanelLayer* layer = nullptr;
    CommandPaletteView* view = nullptr;
};

TEST(CommandPaletteViewTest, TypingFiltersTheRowsAndReturnRunsTheSelectedOne) {
    PaletteViewRig rig;
    PanelSearchField* field = rig.open();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(rig.view->isVisible());
    // Placed with its starting rows, and no key hint squeezed.
    ASSERT_FALSE(rig.view->palette()->rows().empty());
    // Pending layout work has to run before the sizes below mean anything.
    QApplication::processEvents();
    EXPECT_GE(rig.view->height(), rig.view->sizeHint().height());
    EXPECT_GT(rig.view->rows()->height(), 0);
    for (const KeyCap* cap : rig.view->findChildren<KeyCap*>()) {
        SCOPED_TRACE(cap->text().toStdString());
        EXPECT_GE(cap->width(), cap->sizeHint().width());
    }
    QTest::keyClicks(field, QStringLiteral("focus mode"));
    EXPECT_EQ(rig.view->palette()->query(), QStringLiteral("focus mode"));
    EXPECT_EQ(rig.selectedTitle(), QStringLiteral("Focus Mode"));
    QTest::keyClick(field, Qt::Key_Return);
    // Running a row may leave work queued, so its effect is looked for after the drain.
    rig.h.drain();
    EXPECT_TRUE(rig.model->workspace().workspace().focusMode());
    EXPECT_FALSE(rig.panels.paletteOpen());
    // The view lets go of its palette when it closes, so a pointer taken from palette() earlier
    // must not be used past this point.
    EXPECT_EQ(rig.view->palette(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.editor->hasFocus(); }));
    // Neither the query nor the Return that ran it may reach the editor underneath.
    EXPECT_TRUE(rig.editor->text().isEmpty());
}

// A long empty text (what a root's file search leaves out) wraps, and the
// list grows to show it whole.
TEST(CommandPaletteViewTest, ALongEmptyTextWrapsAndTheListGrowsToShowIt) {
    PaletteViewRig rig({"projects"});
    // The seed starts with "/", which puts the palette in the files scope, and the rest matches
    // nothing.
    PanelSearchField* field = rig.open(QStringLiteral("/zqx"));
    ASSERT_NE(field, nullptr);
    // The clock moves past the wait for more typing, and the drain lets the lookup and its answer
    // through. Draining alone would leave the search waiting.
    rig.h.clock.advance(std::chrono::milliseconds(40));
    rig.h.drain();
    ASSERT_EQ(rig.view->palette()->emptyText(), QStringLiteral("Nothing matches."));
    // Measured while the text is the short one, as the base for the growth checked below.
    const int shortHeight = rig.view->rows()->sizeHint().height();

    // From here on the client reports a capped search and four folders left out as repositories,
    // which is what makes the empty text long.
    rig.h.client->respondAlways("searchScope", [](const tolvan::testing::FakeCall&) {
        SearchScopeInfo info;
        info.capped = true;
        return info;
    });
    rig.h.client->respondAlways("listFiles", [](const tolvan::testing::FakeCall&) {
        std::vector<FileEntry> top;
        for (const char* name : {"click", "commander", "flask", "express"})
            top.push_back(FileEntry{.name = name,
                                    .path = name,
                                    .isDirectory = true,
                                    .notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kRepository)}}});
        return top;
    });
    // One more letter makes the query "/zqxw", so the search runs again and takes up the new
    // answers.
    QTest::keyClicks(field, QStringLiteral("w"));
    rig.h.clock.advance(std::chrono::milliseconds(40));
    rig.h.drain();
    const QString text = rig.view->palette()->emptyText();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Nothing matches. projects stopped at 100,000 files")))
        << text.toStdString();
    QApplication::processEvents();
    const QFontMetrics metrics(rig.view->rows()->font());
    // The wish has to grow by at least one line, and the next check makes sure the list was really
    // given that height. With a short height of 60 and lines of 16, the first needs 76 or more.
    EXPECT_GE(rig.view->rows()->sizeHint().height(), shortHeight + metrics.height());
    EXPECT_GE(rig.view->rows()->height(), rig.view->rows()->sizeHint().height());
}

// The panel keeps one drawing of its shadow and slab and stretches its
// middle to the height the rows give it: at every height, in both themes,
// that paints what drawing it afresh would.
TEST(CommandPaletteViewTest, TheShadowAndSlabMatchAFreshDrawingAtEveryHeight) {
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        // The rig is built after the theme is set and anew for each theme, so no drawing kept for
        // one look is carried into the other.
        PaletteViewRig rig;
        PanelSearchField* field = rig.open();
        ASSERT_NE(field, nullptr);
        // A set counts equal heights once. The first and last rounds share the empty query, so
        // many rows, one row and none give the three heights expected after the loop.
        std::set<int> heights;
        // Many rows, one, none, and many again with the drawing already kept.
        for (const QString& text : {QString(), QStringLiteral("focus mode"), QStringLiteral("qqqqzzzz"), QString()}) {
            SCOPED_TRACE(text.toStdString());
            field->selectAll();
            // An empty string has no keys to send, so the selected text is deleted with Backspace;
            // any other text replaces the selection as it is typed.
            if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
            else QTest::keyClicks(field, text);
            QApplication::processEvents();
            heights.insert(rig.view->height());
            const QRect body = rig.view->rows()->parentWidget()->geometry();
            // Both images get the same size, format and transparent start, because a new QImage
            // holds undefined pixels and the comparison below looks at the whole picture.
            QImage painted(rig.view->size(), QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            // Empty render flags leave out the child widgets, so the field and the rows do not
            // enter the comparison and just the view's own painting does.
            rig.view->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
            QImage fresh(rig.view->size(), QImage::Format_ARGB32_Premultiplied);
            fresh.fill(Qt::transparent);
            {
                // The painter ends with this block, before the image it draws on is compared.
                QPainter p(&fresh);
                CommandPaletteView::paintBackground(p, body, Palette::isDark(rig.view));
            }
            // Equality is exact: one differing pixel where the stretched middle meets an end fails
            // the check.
            EXPECT_TRUE(painted == fresh) << "height " << rig.view->height();
        }
        EXPECT_EQ(heights.size(), 3u);
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

TEST(CommandPaletteViewTest, ArrowsMoveTheSelectionWithinTheRows) {
    PaletteViewRig rig;
    PanelSearchField* field = rig.open(QStringLiteral(">"));
    ASSERT_NE(field, nullptr);
    // Typing changes the query inside the same palette, so this pointer stays good until the
    // palette closes.
    CommandPalette* palette = rig.view->palette();
    const int count = static_cast<int>(palette->rows().size());
    // Two steps down must land on row 2 without being stopped by the end of the list.
    ASSERT_GE(count, 3);
    EXPECT_EQ(palette->selection(), 0);
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(palette->selection(), 2);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(palette->selection(), 1);
    // Held at both ends.
    for (int i = 0; i < count + 2; ++i) QTest::keyClick(field, Qt::Key_Down);
    // With 5 rows, seven presses from row 1 would lead to 8; the selection stops at 4 and does not
    // wrap round to the top.
    EXPECT_EQ(palette->selection(), count - 1);
    for (int i = 0; i < count + 2; ++i) QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(palette->selection(), 0);
    // The arrows never reach the text.
    EXPECT_EQ(field->text(), QStringLiteral(">"));
    // The caret still stands behind the one seeded character.
    EXPECT_EQ(field->cursorPosition(), 1);
    // Typing starts the selection over.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClicks(field, QStringLiteral("n"));
    EXPECT_EQ(palette->selection(), 0);
}

TEST(CommandPaletteViewTest, EscapeClosesAndHandsTheFocusBack) {
    PaletteViewRig rig;
    PanelSearchField* field = rig.open();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("focus mode"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(rig.panels.paletteOpen());
    EXPECT_FALSE(rig.view->isVisible());
    EXPECT_FALSE(rig.model->workspace().workspace().focusMode());  // nothing ran
    // The focus may come back a little after the palette is hidden, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.editor->hasFocus(); }));
    // The next opening starts empty.
    PanelSearchField* again = rig.open();
    // The field is asked for again on each opening; the pointer from the first one is not reused.
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->text().isEmpty());
    EXPECT_TRUE(rig.view->palette()->query().isEmpty());
}

// Alt+Return runs a row's second action; a row without one runs its first.
// Ctrl+Return puts a card into the split column.
TEST(CommandPaletteViewTest, HeldKeysOnReturnPickTheRowsOtherActions) {
    {
        SCOPED_TRACE("Alt+Return without a second action");
        PaletteViewRig rig;
        PanelSearchField* field = rig.open();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("focus mode"));
        QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
        rig.h.drain();
        EXPECT_TRUE(rig.model->workspace().workspace().focusMode());
        EXPECT_FALSE(rig.panels.paletteOpen());
    }
    {
        SCOPED_TRACE("Ctrl+Return on a card");
        PaletteViewRig rig;
        PanelSearchField* field = rig.open(QStringLiteral("#"));
        ASSERT_NE(field, nullptr);
        CommandPalette* palette = rig.view->palette();
        // The "#" scope lists the cards, and the seeded shop has two. One step down therefore
        // selects the second, whose id the split column is expected to hold.
        ASSERT_EQ(palette->rows().size(), 2u);
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        rig.h.drain();
        EXPECT_EQ(rig.model->workspace().workspace().splitId(), cardId(2));
        EXPECT_FALSE(rig.panels.paletteOpen());
    }
}

// Builds a hit under the fixed root "shop-api". A container goes in front of the name in the row's
// title: "assertDatabaseHas" inside "InteractsWithDatabase" reads
// "InteractsWithDatabase::assertDatabaseHas".
SymbolHit paletteViewSymbol(const std::string& path, const std::string& name, SymbolKind kind, std::int64_t line,
                            std::optional<std::string> container = std::nullopt) {
    SymbolHit hit;
    hit.root = "shop-api";
    hit.path = path;
    hit.name = name;
    hit.kind = kind;
    hit.line = line;
    hit.container = std::move(container);
    return hit;
}

// The palette over the window with its commands (nothing typed), then with
// files and symbols for a typed name, then the files scope.
// In the symbols scope a note says which files are not indexed, with a link
// that installs the packs they want; other scopes show no note.
TEST(CommandPaletteViewTest, TheSymbolsScopeNotesUnindexedFilesAndOffersTheirPack) {
    PaletteViewRig rig({"api"});
    LanguagePackInfo python;
    python.id = "python";
    python.name = "Python";
    python.extensions = {"py"};
    rig.model->window.files().setPacks({python});
    SymbolStatus status;
    // The suggestion names the pack by the id it was given in setPacks(), and the missing entry
    // carries the extension and the count that the note spells out as "4 .py files".
    status.suggested = {"python"};
    status.missing = {{"py", 4}};
    rig.model->window.files().setSymbolStatus("api", status);

    // The seed "*" selects the symbols scope; deleting that one character further down leaves it
    // again.
    PanelSearchField* field = rig.open(QStringLiteral("*"));
    ASSERT_NE(field, nullptr);
    rig.h.drain();
    QWidget* note = rig.view->symbolsNote();
    ASSERT_NE(note, nullptr);
    // Asks whether the note is shown within the view, whatever the state of the windows around it.
    EXPECT_TRUE(note->isVisibleTo(rig.view));
    QStringList texts;
    // The wording may sit in any label of the note, so they are all collected, and the joined list
    // is printed if the text is not among them.
    for (const QLabel* label : note->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Not indexed: 4 .py files"))) << texts.join(u'|').toStdString();
    EXPECT_EQ(note->findChildren<PackInstallLink*>().size(), 1);

    QTest::keyClick(field, Qt::Key_Backspace);
    rig.h.drain();
    // The same note widget is checked again: it stays in place and is hidden, not deleted.
    EXPECT_FALSE(note->isVisibleTo(rig.view));
}

// A row as a person reads it: the title's pieces (a gap between pieces
// read as a space), then " | " and the subtitle.
std::string paletteViewRowText(const PaletteRowList::RowLayout& layout) {
    std::string text;
    // Minus one means no piece came before, which keeps a space from being put in front of the
    // first.
    int end = -1;
    for (const PaletteRowList::RowText& run : layout.title) {
        // A piece at x = 40 and 30 wide ends at 70. The next one at 70 is joined straight on, so a
        // name split into semibold and plain letters reads as one word; one at 78 gets a space.
        if (end >= 0 && run.x > end) text += ' ';
        text += run.text.toStdString();
        end = run.x + run.width;
    }
    return text + " | " + layout.subtitle.text.toStdString();
}

// Typed into the field, a name found as a file and as a symbol shows whole
// where its row has the room, its matched letters drawn semibold and
// measured so; a title too long for its room ends in "…"; no title runs
// into its subtitle.
TEST(CommandPaletteViewTest, TitlesShowWholeBesideLongSubtitlesAndACutOneEndsInAnEllipsis) {
    PaletteViewRig rig({"shop-api"});
    // The trailing slash lets file names be appended directly; the check of the first row cuts it
    // off, as the title shows the folder without it.
    const std::string folder = "packages/illuminate/Foundation/Testing/Concerns/";
    const std::string longName = "InteractsWithDatabaseAndTheQueueAndTheCacheAndTheMailerAndTheEventsAndTheJobs.php";
    // Two file hits and two symbol hits make four rows, with the files first. The second name is
    // made long enough to need cutting.
    rig.h.client->answerAlways("findFiles", std::vector<FileHit>{{"shop-api", folder + "InteractsWithDatabase.php"},
                                                                 {"shop-api", folder + longName}});
    rig.h.client->answerAlways(
        "symbols", std::vector<SymbolHit>{paletteViewSymbol(folder + "InteractsWithDatabase.php",
                                                            "InteractsWithDatabase", SymbolKind::Trait, 16),
                                          paletteViewSymbol(folder + "InteractsWithDatabase.php", "assertDatabaseHas",
                                                            SymbolKind::Method, 24, "InteractsWithDatabase")});
    PanelSearchField* field = rig.open();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("InteractsWithDatab"));
    // Ten steps of 10 ms with a drain after each, so that work set off by one step runs before the
    // clock moves on.
    for (int i = 0; i < 10; ++i) {
        rig.h.clock.advance(std::chrono::milliseconds(10));
        rig.h.drain();
    }
    QApplication::processEvents();
    PaletteRowList* list = rig.view->rows();
    ASSERT_NE(list, nullptr);
    const auto& rows = rig.view->palette()->rows();
    std::vector<PaletteRowList::RowLayout> layouts;
    std::vector<std::string> texts;
    // Each row is laid out with the list's own font and width, so the positions match what the
    // list paints; the pixel checks at the end rely on that.
    for (const PaletteItem& item : rows) {
        layouts.push_back(
            PaletteRowList::layoutRow(list->font(), list->width(), item, rig.view->palette()->scope().text));
        texts.push_back(paletteViewRowText(layouts.back()));
    }
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "InteractsWithDatabase.php " + folder.substr(0, folder.size() - 1) + " | shop-api");
    const std::string cut = texts[1].substr(0, texts[1].find(" | "));
    EXPECT_TRUE(cut.ends_with("…")) << cut;
    // With the ellipsis taken off, what remains has to be a true beginning of the name. Sizes are
    // in bytes, and "…" takes three of them in UTF-8.
    EXPECT_TRUE(longName.starts_with(cut.substr(0, cut.size() - std::string("…").size()))) << cut;
    // A cut of at least 41 bytes, less three for the ellipsis, shows 38 or more letters of the
    // name.
    EXPECT_GT(cut.size(), 40u) << "the name takes the room the subtitle leaves";
    EXPECT_EQ(texts[1].substr(texts[1].find(" | ")), " | shop-api");
    const std::string path = folder + "InteractsWithDatabase.php";
    const std::string trait = texts[2].substr(0, texts[2].find(" | "));
    // The trait's name fits its room, so it must appear whole, although its subtitle is long.
    EXPECT_EQ(trait, "InteractsWithDatabase");
    // A title that needs more than half the row leaves the subtitle half.
    const std::string method = texts[3].substr(0, texts[3].find(" | "));
    EXPECT_TRUE(method.ends_with("…") && method.starts_with("InteractsWithDatabase::assert")) << method;
    // The subtitle starts three characters after the place found, past the " | " that
    // paletteViewRowText() puts between the two.
    for (const std::string& symbolRow : {texts[2], texts[3]}) {
        // The subtitle may lose its head to the room, never its end.
        const std::string subtitle = symbolRow.substr(symbolRow.find(" | ") + 3);
        // The ending carries the symbol's line, 16 for the trait and 24 for the method, which is
        // why a subtitle loses its head and keeps its tail.
        EXPECT_TRUE(subtitle.ends_with(".php:16") || subtitle.ends_with(".php:24")) << subtitle;
        // A shortened subtitle begins with "…", whose three bytes are skipped. The rest must then
        // be an ending of the full root, path and line; an uncut subtitle is compared from its
        // first byte.
        EXPECT_TRUE(("shop-api · " + path + ":16").ends_with(subtitle.substr(subtitle.find("…") == 0 ? 3 : 0)) ||
                    ("shop-api · " + path + ":24").ends_with(subtitle.substr(subtitle.find("…") == 0 ? 3 : 0)))
            << subtitle;
    }

    // Laid out left to right inside the row, the title clear of the subtitle.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // The sum is 40, the leftmost place a title may start. In the loop x becomes the end of
        // the piece before, so a piece that overlaps its neighbour fails.
        int x = 8 + 8 + 16 + 8;
        for (const PaletteRowList::RowText& run : layouts[i].title) {
            EXPECT_GE(run.x, x);
            x = run.x + run.width;
        }
        // At least 8 pixels stay free between title and subtitle, and the next check keeps 16 free
        // at the right edge.
        EXPECT_LE(x + 8, layouts[i].subtitle.x);
        EXPECT_LE(layouts[i].subtitle.x + layouts[i].subtitle.width, list->width() - 16);
    }

    // Painted as laid out: the trait's last letter is drawn, and nothing
    // between its title and its subtitle.
    const QImage shot = list->grab().toImage();
    // Row 2 is the trait. Taking off the scroll offset turns its place in the whole list into its
    // place in the picture.
    const int top = list->rowTop(2) - list->scrollOffset();
    // Looks for ink between two columns, taking the pixel near the row's top at the first column
    // as the ground. A pixel counts when its lightness, from 0 to 255, differs by more than 40: 60
    // on a ground of 240 is ink, 210 is not. Three pixels at the row's top and bottom are passed
    // over.
    const auto inked = [&](int from, int to) {
        const QColor ground = shot.pixelColor(from, top + 1);
        for (int x = from; x < to; ++x)
            for (int y = top + 3; y < top + PaletteRowList::kRowHeight - 3; ++y) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.lightness() - ground.lightness()) > 40) return true;
            }
        return false;
    };
    const PaletteRowList::RowText& last = layouts[2].title.back();
    // The title's last six pixels must hold ink, which shows that the measured width and the
    // painted letters agree.
    EXPECT_TRUE(inked(last.x + last.width - 6, last.x + last.width));
    // The search starts 2 pixels past the title, which leaves room for the soft edge of its last
    // letter.
    EXPECT_FALSE(inked(last.x + last.width + 2, layouts[2].subtitle.x));
}

TEST(CommandPaletteViewScreenshots, CommandsFilesAndSymbols) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    // Creates missing parent folders too, and does nothing if the folder is already there.
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        PaletteViewRig rig({"shop-api"});
        rig.h.client->answerAlways("findFiles", std::vector<FileHit>{{"shop-api", "src/billing/invoice_total.py"},
                                                                     {"shop-api", "src/billing/totals.py"},
                                                                     {"shop-api", "tests/test_invoice_total.py"}});
        rig.h.client->answerAlways(
            "symbols", std::vector<SymbolHit>{
                           paletteViewSymbol("src/billing/invoice_total.py", "invoice_total", SymbolKind::Function, 12),
                           paletteViewSymbol("src/billing/totals.py", "total", SymbolKind::Method, 40, "Invoice"),
                           paletteViewSymbol("src/billing/totals.py", "TOTAL_CAP", SymbolKind::Constant, 3)});
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The seeds pick the scope: nothing typed shows the commands, a plain word searches files
        // and symbols, and a leading "/" keeps to files.
        const struct Shot {
            const char* name;
            QString seed;
        } shots[] = {
            {"commands", QString()}, {"files-symbols", QStringLiteral("total")}, {"files", QStringLiteral("/bill")}};
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            // One rig serves the three shots of a theme, so each opening has to start from its own
            // seed; the palette is closed at the end of the round for that.
            PanelSearchField* field = rig.open(shot.seed);
            ASSERT_NE(field, nullptr);
            // The lookups wait a moment for more typing, then the box answers.
            for (int i = 0; i < 10; ++i) {
                rig.h.clock.advance(std::chrono::milliseconds(10));
                rig.h.drain();
            }
            QApplication::processEvents();
            // Of the three seeds just "total" gets through this condition, so that is the picture
            // that must have rows.
            if (!shot.seed.isEmpty() && shot.seed != QStringLiteral("/bill")) {
                EXPECT_FALSE(rig.view->palette()->rows().empty());
            }
            // The host is grabbed and not the view, so the editor beneath the palette is in the
            // picture. The third shot in the dark theme is saved as "palette-files-dark.png".
            EXPECT_TRUE(rig.host.grab().save(QStringLiteral("%1/palette-%2-%3.png").arg(folder, shot.name, theme)));
            rig.panels.setPaletteOpen(false);
            QApplication::processEvents();
        }
    }
    // The theme outlives this test, so the light one is put back for those that run after it.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui
