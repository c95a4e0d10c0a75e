// The query card's view over a card wired by the window's openers on a
// scripted box: the run controls in each state of the card, the run and
// cancel keys, the SQL editor's completion and select requests, the
// connection menu, the bars around the grid and the placeholder sheet.

#include "TolvanUI/views/query/QueryCardView.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryCardTexts.h"
#include "TolvanUI/models/query/QueryPaging.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/text/ElidedText.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/grid/GridContextMenus.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/ExplainView.h"
#include "TolvanUI/views/query/ExplainViewRows.h"
#include "TolvanUI/views/query/HistoryPanel.h"
#include "TolvanUI/views/query/PlaceholderSheet.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/TolvanUI/views/query/QueryCardViewRig.h"

namespace tolvan::ui {
namespace {

using testing::Shot;

using testing::kQueryViewPlan;
using testing::queryViewExplain;
using testing::queryViewPage;
using testing::queryViewPreview;
using testing::QueryViewRig;

TEST(QueryCardView, AnIdleCardOffersRunAndSaysWhatTheKeyDoesOnEachAccess) {
    // The help flag works both ways: the tool tip must explain Apply on Preview and must not
    // mention it on the other two, where no Apply step follows.
    const struct Case {
        DBAccess access;
        const char* title;
        bool help;
        const char* idle;
    } cases[] = {
        {DBAccess::ReadOnly, "Run", false,
         "Ctrl+Enter runs the statement under the cursor. The connection is read-only."},
        {DBAccess::Preview, "Preview", true,
         "Ctrl+Enter previews the statement under the cursor and rolls it back. Ctrl+Enter again applies it."},
        {DBAccess::Direct, "Run", false,
         "Ctrl+Enter runs the statement under the cursor and commits it, with no preview."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Access is set when the rig registers its connection, so each case builds a rig of its
        // own.
        QueryViewRig rig(c.access);
        EXPECT_TRUE(rig.view->runButton()->isVisible());
        EXPECT_TRUE(rig.view->runButton()->isEnabled());
        EXPECT_EQ(rig.view->runButton()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(rig.view->runButton()->toolTip().contains(QStringLiteral("Nothing changes until Apply")), c.help);
        EXPECT_FALSE(rig.view->cancelButton()->isVisible());
        EXPECT_FALSE(rig.view->runProgress()->isVisible());
        // Compares the widgets themselves: the idle label has to be the content now shown, not
        // merely exist with the right text.
        EXPECT_EQ(rig.view->results()->resultContent(), rig.view->results()->idleLabel());
        EXPECT_EQ(rig.view->results()->idleLabel()->text(), QString::fromUtf8(c.idle));
        // No tabs on SQLite and no result: no header.
        EXPECT_FALSE(rig.view->resultHeader()->isVisible());
        EXPECT_FALSE(rig.view->results()->bars()->previewRow()->isVisible());
        EXPECT_FALSE(rig.view->results()->bars()->footerRow()->isVisible());
    }
}

TEST(QueryCardView, BlankSQLDisablesRunAndItsKey) {
    // Spaces, a line break and a tab: the text is not empty, so a plain check for emptiness would
    // let it run.
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("  \n\t "));
    EXPECT_FALSE(rig.view->runButton()->isEnabled());
    EXPECT_FALSE(rig.view->runKeyLive());
    // The button and the key are guarded separately, so the key is pressed for real and the
    // client's count shows that nothing went out.
    rig.pressRun();
    EXPECT_EQ(rig.queries(), 0u);
    // Typing makes it runnable.
    rig.typing()->setFocus();
    QTest::keyClicks(rig.typing(), QStringLiteral("select 1"));
    EXPECT_TRUE(rig.view->runButton()->isEnabled());
    // The blanks from the start are still around the typed words, hence the trimming.
    EXPECT_EQ(rig.model().text().sql().trimmed(), QStringLiteral("select 1"));
}

// Tries the two obstacles one at a time: an open panel over the active card, then no panel but no
// active card. The run at the end shows that the key works once both are gone, so the zero counts
// before it mean something.
TEST(QueryCardView, TheRunKeyRunsOnlyForTheActiveCardWithNoPanelOpen) {
    QueryViewRig rig;
    rig.panelOpen = true;
    rig.pressRun();
    EXPECT_EQ(rig.queries(), 0u);
    rig.panelOpen = false;
    rig.workspace().setActiveId(std::nullopt);
    rig.h.drain();
    // The card gives up the shortcut itself instead of ignoring the key. In Qt, two live actions
    // with the same shortcut in one window are ambiguous and neither is triggered.
    EXPECT_TRUE(rig.view->runKey()->shortcuts().isEmpty());
    rig.pressRun();
    EXPECT_EQ(rig.queries(), 0u);

    rig.workspace().setActiveId(rig.card->id());
    rig.h.drain();
    EXPECT_EQ(rig.view->runKey()->shortcut().toString(), QStringLiteral("Ctrl+Enter"));
    // Scripted just before the one press that should reach the client; the presses above need no
    // answer.
    rig.h.client->answer("query", queryViewPage(2, 2, testing::queryComplete(2)));
    rig.pressRun();
    ASSERT_EQ(rig.queries(), 1u);
    // The request is the second argument of a "query" call.
    EXPECT_EQ(rig.h.client->calls("query").front().args.at(1).get<QueryRequest>().sql, "select * from orders");
}

// Rebinds sql.run in a shared keymap and presses the new chord. The store is a local, so its
// address may stay shared only as long as this test runs.
TEST(QueryCardView, ARecordedSuperChordRunsTheStatement) {
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    Keymap keymap;
    keymap.changes["sql.run"] = {KeyChord("r", {KeyModifier::Control, KeyModifier::Command})};
    store.save(keymap);
    // Shared before the rig exists, so the view is built with the recorded chord in place.
    KeymapStore::setShared(&store);
    {
        // The inner block destroys the rig while the store is still shared and alive. The checks
        // inside are EXPECTs, since a failed ASSERT would return from the test and skip the reset
        // below.
        QueryViewRig rig;
        rig.h.client->answer("query", queryViewPage(2, 2, testing::queryComplete(2)));
        rig.typing()->setFocus();
        // The chord's Command modifier arrives from Qt as Meta, the Super key on Linux, so Control
        // plus Command is pressed as Control plus Meta.
        QTest::keyClick(rig.typing(), Qt::Key_R, Qt::MetaModifier | Qt::ControlModifier);
        rig.h.drain();
        EXPECT_EQ(rig.queries(), 1u);
    }
    // Without this, later tests would reach a destroyed store through the shared pointer.
    KeymapStore::setShared(nullptr);
}

TEST(QueryCardView, StartingAndRunningShowCancelWhichEndsTheRun) {
    QueryViewRig rig;
    // With the answer held back, the card stays in its starting state: the run is under way but
    // there is no page yet, so the idle label stands in for the grid.
    rig.h.client->deferNext("query");
    rig.pressRun();
    ASSERT_TRUE(rig.model().result().starting());
    EXPECT_FALSE(rig.view->runButton()->isVisible());
    EXPECT_TRUE(rig.view->cancelButton()->isVisible());
    EXPECT_TRUE(rig.view->runProgress()->isVisible());
    EXPECT_EQ(rig.view->results()->idleLabel()->text(), QStringLiteral("Running…"));
    EXPECT_EQ(rig.view->cancelKey()->shortcut().toString(), QStringLiteral("Ctrl+."));
    QTest::mouseClick(rig.view->cancelButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_FALSE(rig.model().isRunning());
    EXPECT_TRUE(rig.view->runButton()->isVisible());
    EXPECT_FALSE(rig.view->cancelButton()->isVisible());
    // Like the run key, the cancel key has its shortcut only while it has something to do.
    EXPECT_TRUE(rig.view->cancelKey()->shortcuts().isEmpty());

    // A result the box still fills shows its rows and Cancel together.
    rig.h.client->answer("query", queryViewPage(3, 3, testing::queryRunning()));
    // Holds the follow-up reads, so the result stays in its running state while it is checked.
    // They are still held when the test ends, and the rig's destructor lets them go.
    rig.h.client->deferNext("resultPage", 4);
    rig.pressRun();
    ASSERT_TRUE(rig.model().isRunning());
    EXPECT_TRUE(rig.view->cancelButton()->isVisible());
    EXPECT_EQ(rig.view->results()->resultContent()->isAncestorOf(rig.view->results()->grid()), true);
}

TEST(QueryCardView, ACompleteResultShowsTheGridAndItsHeader) {
    // The kind matters here: on the default SQLite connection there would be no tabs to check.
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders"), DBKind::postgres());
    rig.h.client->answer("query", queryViewPage(3, 3, testing::queryComplete(3)));
    // Goes through the button, where most tests use the key, so both ways of starting a run are
    // covered.
    QTest::mouseClick(rig.view->runButton(), Qt::LeftButton);
    rig.h.drain();
    // The state is empty until a page has come, so it is tested before it is read.
    ASSERT_TRUE(rig.model().result().state() && rig.model().result().state()->complete());
    EXPECT_TRUE(rig.view->results()->resultContent()->isAncestorOf(rig.view->results()->grid()));
    EXPECT_TRUE(rig.view->resultHeader()->isVisible());
    EXPECT_TRUE(rig.view->resultHeader()->tabs()->isVisible());  // PostgreSQL has the plan tab
    EXPECT_EQ(rig.view->resultHeader()->columnsLabel()->text(), QStringLiteral("2 cols"));
    EXPECT_EQ(rig.view->resultHeader()->statusLabel()->text(), rig.model().statusLine());
    // The footer belongs to results that were stopped early; this one is complete at 3 rows.
    EXPECT_FALSE(rig.view->results()->bars()->footerRow()->isVisible());

    // The first row opens beside the grid as "Row 1"; copying puts every row out.
    rig.view->results()->openRow(0);
    ASSERT_TRUE(rig.view->results()->detail());
    EXPECT_EQ(rig.view->results()->detail()->title, QStringLiteral("Row 1"));
    rig.view->results()->copyWholeGrid(false);
    ASSERT_FALSE(rig.system.copied.empty());
    // Copying gives tab-separated lines under a line of column names. The row titled "Row 1" is
    // index 0 and has the id 0, so titles count from one while the data counts from zero.
    EXPECT_TRUE(rig.system.copied.back().startsWith(QStringLiteral("id\tstatus\n0\tnew\n")));
}

TEST(QueryCardView, TheLastRowsOpenAndCopyALongCellWhole) {
    QueryViewRig rig;
    // The last argument marks the result as stopped early. That brings up the footer, and with it
    // the button for the last rows.
    rig.h.client->answer("query", queryViewPage(3, 3, testing::queryComplete(3, "SELECT", 7, true)));
    rig.pressRun();
    TailPage tail;
    tail.columns = testing::queryOrderColumns();
    // Longer than the 4,096 bytes at which the box cuts a cell in the first rows, so a cut would
    // show.
    const std::string whole(10000, 'w');
    tail.rows = {{std::string("997"), whole}, {std::string("998"), std::string("new")}};
    tail.totalRows = 999;
    // Counts from zero: the last 2 of 999 rows are 997 and 998. The first of them opens below as
    // "Row 998", since titles count from one.
    tail.firstRow = 997;
    rig.h.client->answer("tail", tail);
    QueryCardBars* bars = rig.view->results()->bars();
    ASSERT_TRUE(bars->lastRowsButton()->isVisible());
    QTest::mouseClick(bars->lastRowsButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_EQ(bars->footerText()->text(), QStringLiteral("Showing the last 2 of 999 rows"));
    GridView* grid = rig.view->results()->grid();
    ASSERT_EQ(grid->coordinator().data().rowCount(), 2);
    // The tail's answer brought the cell whole, so nothing is marked as cut and no "resultCell"
    // answer needs scripting in this test.
    EXPECT_FALSE(grid->coordinator().data().isClipped(0, 1));

    // A click on the long cell and Enter open its row beside the grid, whole.
    GridTableView* table = grid->table();
    // The table's column 0 holds the row numbers, so the data's column 1, status, is column 2
    // here. The same shift applies to cellMenu() below, while isClipped() and values take data
    // columns.
    const QRect cell = table->visualRect(table->model()->index(0, 2));
    // visualRect() answers in the viewport's coordinates, so the click goes to the viewport and
    // not to the table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::keyClick(table, Qt::Key_Return);
    rig.h.drain();
    ASSERT_TRUE(rig.view->results()->detail());
    EXPECT_EQ(rig.view->results()->detail()->title, QStringLiteral("Row 998"));
    EXPECT_EQ(rig.view->results()->detail()->values[1], whole);

    // Copy Value from its menu copies all 10,000 bytes.
    std::unique_ptr<QMenu> menu(GridContextMenus::of(*grid)->cellMenu(0, 2, nullptr));
    // The menu is made without a parent, so the test owns it. It is not shown; its action is
    // triggered directly.
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Copy Value")) action->trigger();
    rig.h.drain();
    ASSERT_FALSE(rig.system.copied.empty());
    EXPECT_EQ(rig.system.copied.back(), QString::fromStdString(whole));
}

// In the first rows a cell the box cut opens and copies whole, read from the
// result the box holds, never as its cut 4 KB.
TEST(QueryCardView, TheFirstRowsOpenAndCopyACutCellWhole) {
    QueryViewRig rig;
    ResultPage page = queryViewPage(2, 2, testing::queryComplete(2));
    page.rows[1][1] = std::string(4096, 'c');
    // Row 1, column 1, with a full length of 10,000 bytes, of which the page carries the first
    // 4,096. This entry is what makes the grid fetch the cell instead of trusting the text it has.
    page.clipped = {CellRef{1, 1, 10000}};
    rig.h.client->answer("query", page);
    rig.pressRun();
    const std::string whole(10000, 'c');
    // A standing answer instead of a single one, because copying and opening the row each read the
    // cell again.
    rig.h.client->respondAlways("resultCell", [&whole](const tolvan::testing::FakeCall&) { return CellValue{whole}; });
    GridView* grid = rig.view->results()->grid();
    ASSERT_TRUE(grid->coordinator().data().isClipped(1, 1));

    GridTableView* table = grid->table();
    const QRect cell = table->visualRect(table->model()->index(1, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Copies from the keyboard, so this way of copying has to fetch the whole cell just as the
    // menu does.
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    rig.h.drain();
    ASSERT_FALSE(rig.system.copied.empty());
    EXPECT_EQ(rig.system.copied.back(), QString::fromStdString(whole));

    QTest::keyClick(table, Qt::Key_Return);
    rig.h.drain();
    ASSERT_TRUE(rig.view->results()->detail());
    EXPECT_EQ(rig.view->results()->detail()->values[1], whole);
    const auto calls = rig.h.client->calls("resultCell");
    // One read for the copy and one for the opened row. The row's other cell was not cut and
    // needed no read.
    ASSERT_EQ(calls.size(), 2u);
    // The arguments after the result are the cell's row and column, counted from zero in the data.
    EXPECT_EQ(calls[1].args.at(1).get<std::int64_t>(), 1);
    EXPECT_EQ(calls[1].args.at(2).get<std::int64_t>(), 1);

    // A result the box let go: the grid says so and copies nothing.
    rig.h.client->fail("resultCell", APIError("not_found", QueryPaging::kReleasedMessage));
    // The copies made above are already in the list, so the check compares counts; a fallback to
    // the cut text would add one.
    const std::size_t copies = rig.system.copied.size();
    std::unique_ptr<QMenu> menu(GridContextMenus::of(*grid)->cellMenu(1, 2, nullptr));
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Copy Value")) action->trigger();
    rig.h.drain();
    EXPECT_EQ(rig.system.copied.size(), copies);
    // The failure has to be told in the grid, or the user would paste an old clipboard and take it
    // for this cell.
    EXPECT_EQ(grid->noteText(), QString::fromLatin1(QueryPaging::kReleasedMessage));
}

TEST(QueryCardView, AFailedRunShowsTheErrorWithItsPlaceInTheSQL) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * form orders"));
    APIError error("syntax", "syntax error at or near \"form\"");
    error.position = 10;
    rig.h.client->fail("query", error);
    rig.pressRun();
    ASSERT_TRUE(rig.model().result().error());
    EXPECT_EQ(rig.view->results()->resultContent(), rig.view->results()->errorPane());
    // The box is looked up inside the pane by its type, so its lines can be read without going
    // through the pane.
    auto* box = rig.view->results()->errorPane()->findChild<ErrorBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->lines().join(u'\n').contains(QStringLiteral("Line 1, column 10: form orders")))
        << box->lines().join(u'\n').toStdString();
    EXPECT_FALSE(rig.view->resultHeader()->isVisible());  // SQLite: no tabs
    // A failed run must leave the button usable, or the corrected statement could not be sent.
    EXPECT_TRUE(rig.view->runButton()->isEnabled());
}

TEST(QueryCardView, AWritePreviewWaitsForApplyOrDiscard) {
    QueryViewRig rig(DBAccess::Preview, QStringLiteral("update orders set status = 'x'"));
    // The scripted preview reports 3 rows, which is the number in the sentence below.
    rig.h.client->answer("query", queryViewPreview(rig, true));
    rig.pressRun();
    ASSERT_TRUE(rig.model().runs().pending());
    const QueryCardBars* bars = rig.view->results()->bars();
    EXPECT_TRUE(bars->previewRow()->isVisible());
    EXPECT_EQ(bars->previewSentence()->text(), QStringLiteral("Would update 3 rows"));
    // The status says why a preview cannot be applied, so it stays hidden as long as Apply is on
    // offer.
    EXPECT_FALSE(bars->previewStatus()->isVisible());
    EXPECT_TRUE(bars->applyButton()->isEnabled());
    // The main button takes over Apply too, since Ctrl+Enter on an unchanged statement now applies
    // it.
    EXPECT_EQ(rig.view->runButton()->title(), QStringLiteral("Apply"));
    EXPECT_FALSE(bars->footerRow()->isVisible());

    // Editing the statement leaves the preview unappliable.
    rig.model().text().setSql(QStringLiteral("update orders set status = 'y'"));
    rig.h.drain();
    EXPECT_EQ(bars->previewStatus()->text(), QStringLiteral("The SQL changed since the preview."));
    // The preview described the old text. Applying it now would make a change other than the one
    // on screen.
    EXPECT_FALSE(bars->applyButton()->isEnabled());
    // The main button falls back with it: the new text has not been previewed, so the next press
    // must preview it.
    EXPECT_EQ(rig.view->runButton()->title(), QStringLiteral("Preview"));

    // Discard forgets it without a call to the box.
    const std::size_t before = rig.queries();
    QTest::mouseClick(bars->discardButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_FALSE(rig.model().runs().pending());
    EXPECT_FALSE(bars->previewRow()->isVisible());
    // The box rolled the preview back when it answered, so discarding has nothing to undo there.
    EXPECT_EQ(rig.queries(), before);
}

// The scripted page still says "UPDATE 3" and counts 3 rows; just the wrote flag is false. The
// sentence therefore has to follow the flag, as one built from the count would promise 3 changed
// rows.
TEST(QueryCardView, APreviewThatWroteNothingHasNothingToApply) {
    QueryViewRig rig(DBAccess::Preview, QStringLiteral("update orders set status = 'x' where false"));
    rig.h.client->answer("query", queryViewPreview(rig, false));
    rig.pressRun();
    // Such a preview still counts as pending, so its row stays up to explain itself, with Apply
    // switched off.
    ASSERT_TRUE(rig.model().runs().pending());
    EXPECT_EQ(rig.view->results()->bars()->previewSentence()->text(), QStringLiteral("Changed nothing"));
    EXPECT_EQ(rig.view->results()->bars()->previewStatus()->text(), QStringLiteral("Nothing to apply"));
    EXPECT_FALSE(rig.view->results()->bars()->applyButton()->isEnabled());
}

TEST(QueryCardView, TheFooterOfAStoppedResultLoadsMoreAndAReleasedResultRunsAgain) {
    QueryViewRig rig;
    // The page holds 50 rows and is marked as stopped. The offer to load more is ten times what is
    // there, so 50 gives "Load up to 500".
    rig.h.client->answer("query", queryViewPage(50, 50, testing::queryComplete(50, "SELECT", 7, true)));
    rig.pressRun();
    const QueryCardBars* bars = rig.view->results()->bars();
    ASSERT_TRUE(bars->footerRow()->isVisible());
    EXPECT_EQ(bars->footerText()->text(), QStringLiteral("First 50 rows. The query was stopped here."));
    EXPECT_EQ(bars->loadUpToButton()->text(), QStringLiteral("Load up to 500"));
    EXPECT_FALSE(bars->firstRowsButton()->isVisible());

    rig.h.client->answer("query", queryViewPage(50, 500, testing::queryComplete(500)));
    QTest::mouseClick(bars->loadUpToButton(), Qt::LeftButton);
    rig.h.drain();
    // Loading more sends the statement again with a higher limit; it does not extend the stopped
    // result.
    ASSERT_EQ(rig.queries(), 2u);
    EXPECT_EQ(rig.h.client->calls("query").back().args.at(1).get<QueryRequest>().maxRows,
              std::optional<std::int64_t>(500));
    // The new result is complete at 500 rows, so nothing is left to offer.
    EXPECT_FALSE(bars->footerRow()->isVisible());

    // The box let the result go: the notice replaces the footer.
    rig.model().pages().pageReleased(APIError("not_found", "The result was released."),
                                     *rig.model().result().resultID());
    // The release was handed straight to the card's paging with the current result's id, so no
    // failed read had to be scripted.
    rig.h.drain();
    ASSERT_TRUE(rig.model().result().released());
    EXPECT_TRUE(bars->releasedRow()->isVisible());
    EXPECT_FALSE(bars->footerRow()->isVisible());
    // Only the beginning is compared; it is the box's own message.
    EXPECT_TRUE(bars->releasedText()->text().startsWith(QStringLiteral("The result was released.")));
    rig.h.client->answer("query", queryViewPage(50, 500, testing::queryComplete(500)));
    QTest::mouseClick(bars->runAgainButton(), Qt::LeftButton);
    rig.h.drain();
    // Three in all: the first run, the larger load and this repeat. Being told of the release sent
    // nothing by itself.
    EXPECT_EQ(rig.queries(), 3u);
    EXPECT_FALSE(bars->releasedRow()->isVisible());
}

TEST(QueryCardView, ThePlaceholderSheetFollowsTheCardsQuestion) {
    // The {{id}} has no value yet, so the run key raises a question where it would otherwise send
    // the statement.
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders where id = {{id}}"));
    rig.pressRun();
    ASSERT_TRUE(rig.model().runs().asking());
    PlaceholderSheet* sheet = rig.view->placeholderSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_NE(sheet->field("id"), nullptr);
    // Cancel drops the question and the sheet goes with it.
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_FALSE(rig.model().runs().asking());
    // Asks the view again instead of using the pointer from above, which may be gone once the
    // sheet has closed.
    EXPECT_EQ(rig.view->placeholderSheet(), nullptr);
    // Neither the question nor its cancelling may reach the box, which could not run the text with
    // {{id}} still in it.
    EXPECT_EQ(rig.queries(), 0u);
}

// The connection's schema once it has loaded: one table, orders.
DBSchema queryViewOrdersSchema() {
    // Tests script this as the answer to "schema", then have the schemas load it for "pg".
    DBTable orders;
    orders.schema = "main";
    orders.name = "orders";
    orders.columns = {{"id", "integer", false, std::nullopt, 1}, {"status", "text", true, std::nullopt, 2}};
    DBSchema schema;
    schema.tables = {orders};
    return schema;
}

TEST(QueryCardView, TheEditorCompletesFromTheConnectionsSchemaOnceItIsLoaded) {
    QueryViewRig rig(DBAccess::ReadOnly, QString());
    rig.view->activateWindow();
    (void)QTest::qWaitForWindowActive(rig.view.get());
    rig.typing()->setFocus();
    // Stops in the middle of the table's name, a prefix that "orders" completes once the schema is
    // known.
    QTest::keyClicks(rig.typing(), QStringLiteral("select * from ord"));
    EXPECT_FALSE(rig.view->editor()->popup()->isOpen());  // no schema yet: no completion

    const DBSchema schema = queryViewOrdersSchema();
    rig.h.client->answer("schema", schema);
    // Loads the schema to its end before any further typing, so the next key finds the table names
    // in place.
    rig.h.run((*rig.schemas).ensureSchema("pg", true));
    rig.h.drain();
    // The list opens on typing, so the last letter is taken out and typed again: "ord" becomes
    // "or" and then "ord", this time with a schema to search.
    QTest::keyClick(rig.typing(), Qt::Key_Backspace);
    QTest::keyClicks(rig.typing(), QStringLiteral("d"));
    ASSERT_TRUE(rig.view->editor()->popup()->isOpen());
    EXPECT_TRUE(rig.view->editor()->popup()->entryTexts().contains(QStringLiteral("orders")))
        << rig.view->editor()->popup()->entryTexts().join(u',').toStdString();
    QTest::keyClick(rig.typing(), Qt::Key_Tab);
    // Tab replaces the typed prefix; adding the entry after it would give "ordorders".
    EXPECT_EQ(rig.model().text().sql(), QStringLiteral("select * from orders"));
}

// On X11 the news of the completion list's keyboard grab can come after the
// list has closed, making the closed list the active window. The card's
// window keys still act from the editor, pressed as X11 delivers them: with
// Ctrl and the key's text.
TEST(QueryCardView, TheCardsKeysActFromTheEditorAfterACompletionListClosed) {
    const DBSchema schema = queryViewOrdersSchema();
    // Takes several turns of the event loop, since handling one event can post another that a
    // single turn would leave waiting.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    struct Case {
        Qt::Key key;
        const char* text;
        // Ctrl+Y opens the history and needs no run, while Ctrl+. cancels and has its shortcut
        // only during one.
        bool running;  // pressed while a run is going
    } cases[] = {{Qt::Key_Y, "y", false}, {Qt::Key_Period, ".", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Ctrl+") + c.text);
        QueryViewRig rig(DBAccess::Direct, QString(), DBKind::postgres());
        rig.view->activateWindow();
        // Qt matches shortcuts against the active window, so the test has no meaning unless the
        // view's window really became active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(rig.view.get()));
        rig.h.client->answer("schema", schema);
        rig.h.run((*rig.schemas).ensureSchema("pg", true));
        rig.h.drain();
        rig.typing()->setFocus();
        QTest::keyClicks(rig.typing(), QStringLiteral("select * from ord"));
        CompletionPopup* popup = rig.view->editor()->popup();
        ASSERT_TRUE(popup->isOpen());
        // Finishes the word by hand, and the space after it closes the list. That space stays in
        // the SQL and is part of the text compared below.
        QTest::keyClicks(rig.typing(), QStringLiteral("ers "));
        if (c.running) {
            rig.h.client->answer("query", queryViewPage(40, 40, testing::queryRunning()));
            // Keeps the result unfinished, so there is still a run for Ctrl+. to cancel.
            rig.h.client->deferNext("resultPage", 10);
            rig.pressRun();
            ASSERT_TRUE(rig.view->cancelButton()->isVisible());
        }
        // The list has to be closed by now; only then is the activation below the late one this
        // test is about.
        ASSERT_FALSE(popup->isOpen());
        // The late news of the grab, as the window system hands it over.
        QApplication::setActiveWindow(popup);
        settle();
        // The key carries its text together with Ctrl, so an editor that went by the text alone
        // would type a "y" or a ".".
        QTest::sendKeyEvent(QTest::Click, rig.typing(), c.key, QString::fromLatin1(c.text), Qt::ControlModifier);
        rig.h.drain();
        settle();
        // The SQL is unchanged, so the key acted as a command and was not typed as well.
        EXPECT_EQ(rig.model().text().sql(), QStringLiteral("select * from orders "));
        if (!c.running) {
            bool shown = false;
            // The history opens as a window of its own, not as a child of the view, so it is
            // sought among the top-level widgets.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<HistoryPanel*>(top) && top->isVisible()) shown = true;
            EXPECT_TRUE(shown) << "the history list did not open";
            continue;
        }
        ASSERT_FALSE(rig.model().isRunning());
        for (const Shot& shot : testing::expectSoundShots(*rig.view, QStringLiteral("query"),
                                                          QStringLiteral("cancelled-from-editor"), settle)) {
            const QStringList lines = shot.lines(rig.view.get(), rig.view.get());
            ASSERT_GE(lines.size(), 4) << lines.join(u'|').toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("shop db DIRECT History Snippets Run"));
            EXPECT_EQ(lines[1], QStringLiteral("1 select * from orders"));
            EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Results Explain Cancelled \u00b7 40 rows")))
                << lines[2].toStdString();
            EXPECT_EQ(lines[3], QStringLiteral("# id status"));
        }
    }
}

TEST(QueryCardView, TheCardsSelectRequestSelectsInTheEditorOnce) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select 1"));
    // The card joins the statements with a semicolon and an empty line, then asks the editor to
    // show the new one.
    rig.model().text().appendStatement(QStringLiteral("select 2"));
    rig.h.drain();
    EXPECT_EQ(rig.view->editor()->text(), QStringLiteral("select 1;\n\nselect 2"));
    // The caret ends up behind the added statement: 9 characters for "select 1;", 2 line breaks
    // and 8 for "select 2" make 19.
    EXPECT_EQ(rig.typing()->textCursor().position(), rig.model().text().sql().size());
    // The same request is not carried out twice: a caret moved since stays.
    rig.typing()->setCaretOffset(0, false);
    // Repeats the signal without a new request behind it. A view that acted on the signal alone
    // would throw the caret back to 19.
    rig.model().selectRequestChanged();
    EXPECT_EQ(rig.typing()->textCursor().position(), 0);
}

TEST(QueryCardView, TheConnectionMenuMovesTheCardToAnotherConnection) {
    QueryViewRig rig;
    // A result has to be there first, or its loss after the move would prove nothing.
    rig.h.client->answer("query", queryViewPage(3, 3, testing::queryComplete(3)));
    rig.pressRun();
    ASSERT_TRUE(rig.model().result().resultID());
    // Setting the connections replaces the whole list, so the card's current one is copied out and
    // passed along with the new one.
    DBConnection pg = *(*rig.schemas).connection("pg");
    DBConnection live;
    live.id = "live";
    live.name = "live db";
    live.kind = DBKind::postgres();
    live.environment = DBEnvironment::Production;
    rig.projectList().setAllConnections({pg, live});
    rig.h.drain();

    QStringList titles;
    std::vector<bool> checked, enabled;
    // Queued ahead of the click, so that it runs once the menu is up even if the click does not
    // return before the menu closes. It reads the entries first, because the Return at its end
    // closes the menu.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions()) {
            titles << action->text();
            checked.push_back(action->isChecked());
            enabled.push_back(action->isEnabled());
        }
        // Entry 0 is the card's present connection, so the second entry is the one that moves it.
        menu->setActiveAction(menu->actions().value(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(rig.view->connectionMenu(), Qt::LeftButton);
    rig.h.drain();
    // The environment is added only where it is set: "live" carries Production, while the rig gave
    // "pg" none.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("shop db"), QStringLiteral("live db  · Production")}));
    // The check mark shows where the card was when the menu opened, before the choice was made.
    EXPECT_EQ(checked, (std::vector<bool>{true, false}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true}));

    // The card moved: the SQL stays, the result went, and the new connection's
    // name and tabs show.
    EXPECT_EQ(rig.model().connection().id(), "live");
    EXPECT_EQ(rig.model().text().sql(), QStringLiteral("select * from orders"));
    // Those rows came from the old connection and must not stand under the new one's name.
    EXPECT_FALSE(rig.model().result().resultID());
    EXPECT_EQ(rig.view->connectionMenu()->text().trimmed(), QStringLiteral("live db"));
    // The tabs show without any result because the new connection is PostgreSQL; on SQLite the
    // header was hidden in this state.
    EXPECT_TRUE(rig.view->resultHeader()->tabs()->isVisible());
    EXPECT_EQ(rig.view->results()->resultContent(), rig.view->results()->idleLabel());
}

TEST(QueryCardView, CountsThatAreNotNumbersReadAsADash) {
    // Neither value can be turned into a whole number, so the text shows a dash and no conversion
    // is tried.
    EXPECT_EQ(QueryCardTexts::count(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("—"));
    EXPECT_EQ(QueryCardTexts::count(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
    EXPECT_EQ(QueryCardTexts::milliseconds(std::nan("")), QStringLiteral("—"));
    // Ten times the rows, held between 10 and 1,000,000: 0 rows give 10, and 200,000 rows would
    // give 2,000,000 but stop at the upper bound.
    EXPECT_EQ(QueryCardTexts::loadUpToTitle(0), QStringLiteral("Load up to 10"));
    EXPECT_EQ(QueryCardTexts::loadUpToTitle(200'000), QStringLiteral("Load up to 1,000,000"));
    EXPECT_EQ(QueryCardTexts::tailText(500, 1'234'567), QStringLiteral("Showing the last 500 of 1,234,567 rows"));
}

// A stopped read offers more of its rows; a stopped write that returned rows
// keeps them and its status and offers nothing that would send it again.
TEST(QueryCardView, AStoppedWriteThatReturnedRowsOffersNoMoreRows) {
    // Crosses read and write with cancelled and capped. Both reads end in the same footer with its
    // two offers, and both writes in the bare sentence, so what decides is the kind of statement
    // and not how it was stopped.
    const struct Case {
        const char* sql;
        bool cancelled;  // else capped
        const char* status;
        const char* footer;
    } cases[] = {
        {"select * from orders", true, "Results Explain Cancelled \u00b7 40 rows \u00b7 after 0 ms",
         "First 40 rows. The query was stopped here. Last 500 Rows Load up to 400"},
        {"select * from orders", false, "Results Explain First 40 rows, stopped here \u00b7 7 ms \u00b7 SELECT 40",
         "First 40 rows. The query was stopped here. Last 500 Rows Load up to 400"},
        {"update orders set status = 'paid' returning *", true,
         "Results Explain Cancelled \u00b7 40 rows \u00b7 after 0 ms", "First 40 rows. The query was stopped here."},
        {"update orders set status = 'paid' returning *", false,
         "Results Explain 900 rows updated \u00b7 First 40 rows, stopped here \u00b7 7 ms",
         "First 40 rows. The query was stopped here."},
    };
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + (c.cancelled ? ", cancelled" : ", capped"));
        const QString sql = QString::fromUtf8(c.sql);
        // Direct access, so the update runs at once instead of ending in a preview.
        QueryViewRig rig(DBAccess::Direct, sql, DBKind::postgres());
        if (c.cancelled) {
            // The box holds every read of the running result until the cancel.
            rig.h.client->answer("query", queryViewPage(40, 40, testing::queryRunning()));
            rig.h.client->deferNext("resultPage", 10);
        } else {
            // The command tag must fit the statement, because the status is built from it. "UPDATE
            // 900" with 40 returned rows reads as 900 rows updated and the first 40 shown, two
            // numbers that must not be mixed up.
            const bool write = sql.startsWith(QStringLiteral("update"));
            rig.h.client->answer(
                "query",
                queryViewPage(40, 40, testing::queryComplete(40, write ? "UPDATE 900" : "SELECT 40", 7, true)));
        }
        rig.pressRun();
        if (c.cancelled) {
            ASSERT_TRUE(rig.view->cancelButton()->isVisible());
            QTest::keyClick(rig.typing(), Qt::Key_Period, Qt::ControlModifier);
            rig.h.drain();
        }
        ASSERT_FALSE(rig.model().isRunning());
        const QueryCardBars* bars = rig.view->results()->bars();
        ASSERT_TRUE(bars->footerRow()->isVisible());
        // Gives each case a picture name of its own, such as "stopped-write-capped".
        const std::string state = std::string("stopped-") +
                                  (sql.startsWith(QStringLiteral("update")) ? "write" : "read") +
                                  (c.cancelled ? "-cancelled" : "-capped");
        for (const Shot& shot :
             testing::expectSoundShots(*rig.view, QStringLiteral("query"), QString::fromStdString(state), settle)) {
            const QStringList lines = shot.lines(rig.view.get(), rig.view.get());
            ASSERT_GE(lines.size(), 4) << lines.join(u'|').toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("shop db DIRECT History Snippets Run"));
            EXPECT_EQ(lines[1], QStringLiteral("1 ") + sql);
            EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8(c.status))) << lines[2].toStdString();
            EXPECT_EQ(lines[3], QStringLiteral("# id status"));
            EXPECT_EQ(shot.lines(bars->footerRow(), rig.view.get()), QStringList{QString::fromUtf8(c.footer)});
        }
        // What a stopped write offers sends nothing; its rows and status stay.
        const std::size_t sent = rig.queries();
        // Hidden buttons are still children of the row, so only the visible ones count. A read may
        // show them; for a write, a single one fails the test.
        for (QAbstractButton* button : bars->footerRow()->findChildren<QAbstractButton*>())
            if (button->isVisible())
                EXPECT_TRUE(sql.startsWith(QStringLiteral("select"))) << button->text().toStdString();
        EXPECT_EQ(rig.queries(), sent);
        // Stopping ends the run but keeps the rows that had already arrived, for reads and writes
        // alike.
        EXPECT_EQ(rig.model().pages().grid().rowCount(), 40);
    }
}

// The card in each state, both looks: nothing cut or shortened, no light
// surface in the dark; the first line shows the connection and the button
// the state gives, and a result's grid shows the page's rows in order.
TEST(QueryCardView, Screenshots) {
    // value(0) gives an empty text for a picture without lines, so the comparison fails plainly
    // instead of reading past the end.
    const auto firstLine = [](const Shot& shot, QWidget& view) { return shot.lines(&view, &view).value(0); };
    // A box added to a shown pane is laid out and shown a turn or two later.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    {
        QueryViewRig rig(DBAccess::Preview);
        for (const Shot& shot :
             testing::expectSoundShots(*rig.view, QStringLiteral("query"), QStringLiteral("idle"), settle))
            EXPECT_EQ(shot.lines(rig.view.get(), rig.view.get()),
                      (QStringList{QStringLiteral("shop db PREVIEW FIRST History Snippets Preview"),
                                   QStringLiteral("1 select * from orders"),
                                   QStringLiteral("Ctrl+Enter previews the statement under the cursor and rolls it "
                                                  "back. Ctrl+Enter again applies it.")}));
        // The same rig goes on from idle to running; the held answer keeps it there while the
        // pictures are taken.
        rig.h.client->deferNext("query");
        rig.pressRun();
        // "Running…" ends in an ellipsis of its own, so it is named to the check as a text that
        // has not been shortened.
        for (const Shot& shot : testing::expectSoundShots(*rig.view, QStringLiteral("query"), QStringLiteral("running"),
                                                          settle, {QStringLiteral("Running\u2026")}))
            EXPECT_EQ(firstLine(shot, *rig.view), QStringLiteral("shop db PREVIEW FIRST History Snippets Cancel"));
    }
    {
        QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders"), DBKind::postgres());
        // Stopped at 40 rows, more than the pane has room for, so the grid is filled to its lower
        // edge.
        rig.h.client->answer("query", queryViewPage(40, 40, testing::queryComplete(40, "SELECT", 7, true)));
        rig.pressRun();
        for (const Shot& shot :
             testing::expectSoundShots(*rig.view, QStringLiteral("query"), QStringLiteral("result"), settle)) {
            EXPECT_EQ(firstLine(shot, *rig.view), QStringLiteral("shop db RO History Snippets Run"));
            const std::vector<QStringList> rows =
                testing::shownRowTexts(shot, *rig.view->results()->grid()->table(), *rig.view);
            // At least 11 rows have to fit in the pane, and exactly the first 11 are compared
            // below.
            ASSERT_GE(rows.size(), 11u);
            // The row number counts from one and the id from zero, so the first row reads "1",
            // "0", "new" and the eleventh "11", "10", "new".
            for (int r = 0; r < 11; ++r)
                EXPECT_EQ(rows[static_cast<std::size_t>(r)],
                          (QStringList{QString::number(r + 1), QString::number(r), QStringLiteral("new")}));
        }
    }
    {
        QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * form orders"));
        APIError error("syntax", "syntax error at or near \"form\"");
        error.position = 10;
        rig.h.client->fail("query", error);
        rig.pressRun();
        // The box's message is shown as a sentence: "syntax error" gains its capital and the line
        // a full stop, with the place in the SQL on a line below.
        for (const Shot& shot :
             testing::expectSoundShots(*rig.view, QStringLiteral("query"), QStringLiteral("error"), settle)) {
            EXPECT_EQ(shot.lines(rig.view.get(), rig.view.get()),
                      (QStringList{QStringLiteral("shop db RO History Snippets Run"),
                                   QStringLiteral("1 select * form orders"),
                                   QStringLiteral("\u26a0  Syntax error at or near \"form\"."),
                                   QStringLiteral("Line 1, column 10: form orders")}));
        }
    }
    {
        QueryViewRig rig(DBAccess::Preview, QStringLiteral("update orders set status = 'x'"));
        rig.h.client->answer("query", queryViewPreview(rig, true));
        rig.pressRun();
        // The preview is told twice, in the bar with its Discard and Apply and again in the pane
        // below, while the button in the first line reads Apply as well. The 12 ms comes from the
        // scripted page.
        for (const Shot& shot :
             testing::expectSoundShots(*rig.view, QStringLiteral("query"), QStringLiteral("preview"), settle))
            EXPECT_EQ(
                shot.lines(rig.view.get(), rig.view.get()),
                (QStringList{QStringLiteral("shop db PREVIEW FIRST History Snippets Apply"),
                             QStringLiteral("1 update orders set status = 'x'"),
                             QStringLiteral("Preview Would update 3 rows Rolled back \u00b7 previewed in 12 ms "
                                            "Discard Apply"),
                             QStringLiteral("Would update 3 rows \u00b7 rolled back \u00b7 previewed in 12 ms")}));
    }
    {
        QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders"), DBKind::postgres());
        // Scripted under "query", since an explain goes out through the same call as a run.
        rig.h.client->answer("query", queryViewExplain(kQueryViewPlan));
        // No run key is pressed here: opening the Explain tab is enough to ask for the plan.
        rig.view->setTab(QueryCardView::ResultTab::Explain);
        rig.h.drain();
        // Looks for the summary line alone, so the layout of the plan's rows can change without
        // breaking this check.
        for (const Shot& shot :
             testing::expectSoundShots(*rig.view, QStringLiteral("query-plan"), QStringLiteral("card"), settle))
            EXPECT_TRUE(shot.lines(rig.view.get(), rig.view.get())
                            .contains(QStringLiteral("Planning 0.20 ms \u00b7 execution 12.35 ms")));
    }
}

}  // namespace
}  // namespace tolvan::ui
