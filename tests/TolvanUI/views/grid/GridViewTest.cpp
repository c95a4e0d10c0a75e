/*
 * Drives a whole grid view through a harness and checks what it reports to its owner, what it
 * keeps when its data changes and how it looks. Most tests change the harness's data or editor and
 * then call show, which hands the new state to the view; the checks read the table, its header,
 * the coordinator or the recorded callbacks. The owner's callbacks are plain counters or lists,
 * set after the harness is built. Work the view puts off to a later turn is seen only after the
 * events or the manual clock are drained.
 */
#include "TolvanUI/views/grid/GridView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "TolvanUI/views/grid/GridFonts.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/TolvanUI/views/grid/GridHarness.h"

namespace tolvan::ui {
namespace {

using testing::Shot;

using testing::gridColumn;
using testing::GridHarness;
using testing::gridRows;

TEST(GridView, ReportsTheVisibleRowsAndAsksForMoreNearTheEnd) {
    GridHarness grid(GridData({gridColumn("id", "int4"), gridColumn("name")}, gridRows(300, 2), {}), false);
    std::vector<std::pair<std::int64_t, std::int64_t>> visible;
    int needMore = 0;
    GridView::Actions actions;
    actions.onVisible = [&](std::int64_t first, std::int64_t end) { visible.emplace_back(first, end); };
    actions.onNeedMore = [&] { ++needMore; };
    grid.view->setActions(actions);

    const int rowHeight = GridFonts::shared().rowHeight();
    QScrollBar* bar = grid.table().verticalScrollBar();
    // The scroll bar counts pixels, so 50 row heights bring row 50 to the top.
    bar->setValue(rowHeight * 50);
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back().first, 50);
    // The reported range is half open, so the difference is the number of rows on screen. It
    // depends on the font and the window, and the later positions are computed from it.
    const std::int64_t shown = visible.back().second - visible.back().first;
    EXPECT_GT(shown, 5);
    EXPECT_EQ(needMore, 0);

    // The range now ends at row 199, which leaves 101 of the 300 rows below. With 20 rows shown,
    // row 179 is at the top.
    bar->setValue(rowHeight * (200 - shown - 1));
    EXPECT_EQ(needMore, 0) << "still more than 100 rows below";
    // One row further the range ends at 200 and exactly 100 rows are left, the first position that
    // must ask for more. The check accepts more than one call.
    bar->setValue(rowHeight * (200 - shown));
    EXPECT_GE(needMore, 1);
    bar->setValue(bar->maximum());
    // The end is exclusive, so 300 stands for row 299 as the last one shown.
    EXPECT_EQ(visible.back().second, 300);
}

// A view shown again (a card put back from its maximised place, where
// another view of it scrolled to the end) tells the card which rows it
// shows, though it never scrolled: rows the card dropped meanwhile are read
// again instead of staying blank.
TEST(GridView, AViewShownAgainReportsTheRowsItShows) {
    GridHarness grid(GridData({gridColumn("id", "int4")}, gridRows(300, 1), {}), false);
    std::vector<std::pair<std::int64_t, std::int64_t>> visible;
    GridView::Actions actions;
    actions.onVisible = [&](std::int64_t first, std::int64_t end) { visible.emplace_back(first, end); };
    grid.view->setActions(actions);
    grid.view->hide();
    QApplication::processEvents();
    // Drops what was reported up to the hiding, so only reports caused by showing the view again
    // can pass the checks below.
    visible.clear();
    grid.view->show();
    QApplication::processEvents();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back().first, 0);
    EXPECT_GT(visible.back().second, 5);
}

TEST(GridView, CtrlEndAndTheScrollBarAtItsEndAskTheCardForAllItsRows) {
    GridHarness grid(GridData({gridColumn("id", "int4")}, gridRows(300, 1), {}), false);
    int reached = 0;
    GridView::Actions actions;
    actions.onReachEnd = [&] { ++reached; };
    grid.view->setActions(actions);
    grid.table().setFocus();
    // The table has to hold the focus as in real use, and the key must count once even though it
    // also moves the grid to its end.
    QTest::keyClick(&grid.table(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(reached, 1);
    QScrollBar* bar = grid.table().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    bar->setValue(0);
    EXPECT_EQ(reached, 1) << "scrolling alone asks nothing";
    // Holding the slider down around the move stands for a user's drag. The two moves before it
    // were made with the slider up and left the count at 1.
    bar->setSliderDown(true);
    bar->setValue(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(reached, 2);
}

TEST(GridView, AGridWithoutRowsReportsNothing) {
    GridHarness grid(GridData({gridColumn("id", "int4")}, {}, {}), false);
    int calls = 0;
    GridView::Actions actions;
    actions.onVisible = [&](std::int64_t, std::int64_t) { ++calls; };
    actions.onNeedMore = [&] { ++calls; };
    grid.view->setActions(actions);
    // A resize changes how many rows fit and is a likely moment for a report. With no rows neither
    // callback may run, as there is no range to name.
    grid.view->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(GridView, GrowingDataKeepsTheRangeAndNewColumnsStartOver) {
    GridHarness grid(GridData({gridColumn("a"), gridColumn("b")}, gridRows(10, 2), {}), false);
    // Leaves a range behind whose survival tells a grown result from a replaced one.
    grid.coordinator().selectCell(2, 1, false);
    // The last argument is the row the page starts at. It equals the number of rows held so far,
    // here 10 and further down 20, so the pages join without a gap.
    grid.data.appendPage(gridRows(10, 2), {}, 10);
    grid.show();
    EXPECT_EQ(grid.table().model()->rowCount(), 20);
    EXPECT_TRUE(grid.coordinator().cellRange().exists()) << "more pages of the same result";

    // The row numbers' column grows with the digits and never shrinks while the columns stay.
    QHeaderView* header = grid.table().horizontalHeader();
    // Section 0 holds the row numbers, and the data columns start at section 1.
    const int narrow = header->sectionSize(0);
    // The total goes from 20 to 1010 rows, so the largest row number grows from two digits to
    // four.
    grid.data.appendPage(gridRows(990, 2), {}, 20);
    grid.show();
    const int wide = header->sectionSize(0);
    EXPECT_GT(wide, narrow);

    // The columns are the same but the data object is new. The range must go because its rows now
    // mean other values, while the number column keeps its width although three rows need one
    // digit.
    grid.data = GridData({gridColumn("a"), gridColumn("b")}, gridRows(3, 2), {});
    grid.show();
    EXPECT_FALSE(grid.coordinator().cellRange().exists()) << "a new result in place";
    EXPECT_EQ(header->sectionSize(0), wide);
    EXPECT_EQ(grid.table().model()->rowCount(), 3);

    // Pinning position 2 pins everything up to and including it: the row numbers at 0, then a and
    // b, which makes 3.
    grid.coordinator().pin(2);
    EXPECT_EQ(grid.coordinator().pinned(), 3);
    grid.data = GridData({gridColumn("x")}, gridRows(3, 1), {});
    grid.show();
    // The starting count of 2 covers the row numbers and the first data column, which is also all
    // this one-column grid has.
    EXPECT_EQ(grid.coordinator().pinned(), 2) << "other columns: the pinned count starts over";
    EXPECT_EQ(grid.table().model()->columnCount(), 2);
}

TEST(GridView, APageWithLongerValuesWidensTheirColumnOnceUnlessTheUserSizedIt) {
    std::vector<GridData::Row> short_;
    // One-digit values in both columns give narrow starting widths, so any later growth comes from
    // the added pages.
    for (int i = 0; i < 500; ++i) short_.push_back({std::to_string(i % 10), std::to_string(i % 10)});
    GridHarness grid(GridData({gridColumn("n", "int4"), gridColumn("m", "int4")}, short_, {}), false);
    QHeaderView* header = grid.table().horizontalHeader();
    const int first = header->sectionSize(1);
    // The user narrows the second column by hand.
    header->resizeSection(2, header->sectionSize(2) - 1);
    // One pixel is enough to mark the column as sized by the user. From here on its width must
    // stay exactly this, whatever values arrive.
    const int sized = header->sectionSize(2);
    std::vector<GridData::Row> longer;
    for (int i = 0; i < 500; ++i)
        longer.push_back({"1147500000" + std::to_string(i), "1147500000" + std::to_string(i)});
    // Both columns get values of 11 to 13 digits, so the only difference between them is the
    // resize by hand.
    grid.data.appendPage(longer, {}, 500);
    grid.show();
    const int widened = header->sectionSize(1);
    EXPECT_GT(widened, first);
    // Growth is capped, so one page of very long values cannot take over the grid.
    EXPECT_LE(widened, 360);
    EXPECT_EQ(header->sectionSize(2), sized);
    // A page with shorter values leaves the width as it is.
    grid.data.appendPage(short_, {}, 1000);
    grid.show();
    EXPECT_EQ(header->sectionSize(1), widened);
    // Other rows of the same columns read afresh (a table's last page) widen too.
    std::vector<GridData::Row> longest;
    // Only the first column gets longer values, 18 to 20 digits. They need more room than the page
    // before, so the width has to rise above the one already widened.
    for (int i = 0; i < 500; ++i) longest.push_back({"11475000000000000" + std::to_string(i), "1"});
    grid.data = GridData({gridColumn("n", "int4"), gridColumn("m", "int4")}, longest, {});
    grid.show();
    EXPECT_GT(header->sectionSize(1), widened);
    EXPECT_EQ(header->sectionSize(2), sized);
}

TEST(GridView, ANewViewPutsBackWhatTheMemoryKept) {
    GridData data({gridColumn("a"), gridColumn("b"), gridColumn("c"), gridColumn("d")}, gridRows(50, 4), {});
    GridHarness first(data, false);
    // Header sections are numbered from the row numbers on: 0 is the row numbers, 1 to 4 are a to
    // d. Moving takes visual places, while resizing takes the section's own number, so section 2
    // is still b after the move.
    QHeaderView* header = first.table().horizontalHeader();
    header->moveSection(3, 1);                                                           // c first
    header->resizeSection(2, 211);                                                       // b wider
    // Hiding takes a position on screen, which the coordinator looks up from data column 3. The
    // data columns count from 0 without the row numbers, so 3 is d.
    first.coordinator().setColumnHidden(true, first.coordinator().position(3).value());  // d hidden
    first.coordinator().pin(2);
    first.coordinator().selectCell(4, 1, false);
    // The last argument extends the range from the cell selected before. Rows 4 to 6 are therefore
    // selected, which the restored grid is asked for below.
    first.coordinator().selectCell(6, 2, true);
    first.table().verticalScrollBar()->setValue(60);
    // A copy, taken after the last change. The first grid stays alive and keeps its own memory, so
    // the two grids share nothing.
    const GridMemory kept = first.memory;
    ASSERT_EQ(kept.origin, QPointF(0, 60));
    // The memory carries the identity of the data it was made for, and the second grid is given
    // that same data.
    ASSERT_EQ(kept.identity, data.identity);

    // The owner hands the same memory to the grid that replaces the first.
    GridHarness second(data, false);
    second.memory = kept;
    // The harness built a view of its own before the memory was filled. A fresh one is made in its
    // place and gets the memory before any data, so its first fill can already use the kept
    // layout.
    second.view = std::make_unique<GridView>(second.clock, second.system);
    second.view->setMemory(&second.memory);
    second.view->resize(640, 400);
    second.view->show();
    second.show();
    // The columns and the selection come back with the data, but the scroll position waits for a
    // later turn. Without this drain the last check would read the position too early.
    ManualClock::drain();
    QHeaderView* restored = second.table().horizontalHeader();
    EXPECT_EQ(restored->logicalIndex(0), 0);
    // Visual place 1 holds section 3, which is c moved to the front; place 0 still holds the row
    // numbers.
    EXPECT_EQ(restored->logicalIndex(1), 3);
    EXPECT_EQ(restored->sectionSize(2), 211);
    EXPECT_TRUE(restored->isSectionHidden(4));
    EXPECT_EQ(second.coordinator().pinned(), 3);
    EXPECT_EQ(second.coordinator().cellRange(), first.coordinator().cellRange());
    EXPECT_EQ(second.coordinator().selectedRows(), (std::vector<std::int64_t>{4, 5, 6}));
    EXPECT_EQ(second.table().verticalScrollBar()->value(), 60) << "the origin comes back on the next turn";
}

TEST(GridView, TheItemModelStaysConsistentThroughPagingAndEditing) {
    GridData data({gridColumn("id", "int4"), gridColumn("name")}, gridRows(500, 2), {});
    // Two pages of 500 rows, starting at 0 and 500, so that one can be dropped and filled again by
    // itself.
    data.appendPage(gridRows(500, 2), {}, 500);
    GridHarness grid(data);
    // The tester listens to the model for the rest of the test and aborts on the first broken
    // rule, such as rows added without being announced. It therefore checks each step below even
    // where no expectation follows.
    QAbstractItemModelTester tester(&grid.coordinator().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&grid.coordinator().model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&grid.coordinator().model(), &QAbstractItemModel::dataChanged);

    // Far pages dropped and fetched again: only their rows are announced.
    ASSERT_TRUE(grid.data.evictFarPages(5000, 5010, {}));
    grid.show();
    ASSERT_TRUE(grid.data.fillPage(500, gridRows(500, 2), {}));
    // Showing the grid after the eviction may announce rows too. Those signals are dropped so that
    // the single one counted next belongs to the refilled page.
    changed.clear();
    grid.show();
    ASSERT_EQ(changed.count(), 1);
    // The signal carries its top left and bottom right index. A page of 500 rows from row 500 ends
    // at row 999.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 500);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 999);

    grid.data.appendPage(gridRows(10, 2), {}, 1000);
    grid.show();
    EXPECT_EQ(grid.table().model()->rowCount(), 1010);
    grid.editor.addRow();
    grid.editor.addRow();
    // Added rows count in the model at once, before anything is saved: 1010 plus 2.
    EXPECT_EQ(grid.table().model()->rowCount(), 1012);
    // The second list names added rows. Deleting one removes it from the model, giving 1011,
    // whereas a stored row marked as deleted stays in place until it is saved.
    grid.editor.toggleDeleted({}, {0});
    EXPECT_EQ(grid.table().model()->rowCount(), 1011);
    EXPECT_EQ(resets.count(), 0) << "only new columns reset the model";

    grid.data = GridData({gridColumn("other")}, gridRows(3, 1), {});
    // The edits belong to the old rows, so the added row has to go before the new data is shown.
    // The count is then 3 and not 4.
    grid.editor.discard();
    grid.show();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid.table().model()->rowCount(), 3);
}

// Both shots show every row of the grid in order, with its number, id and
// name as edited; the narrow one keeps the pinned id column in view.
// A grid that goes while its note shows takes the note's expiry with it:
// no sleep is left waiting on a clock that may never reach its end.
TEST(GridView, AGridGoneWithItsNoteShowingLeavesNoWaitBehind) {
    GridHarness grid(GridData({gridColumn("id", "int4")}, gridRows(3, 1), {}), false);
    grid.view->showNote(QStringLiteral("The row is marked deleted."));
    grid.view->showNote(QStringLiteral("Restore it to edit it."));
    // The second note does not end the first one's wait at once, and the manual clock is never
    // moved on, so both sleeps are still pending here.
    ASSERT_EQ(grid.clock.pendingSleeps(), 2u);
    grid.view.reset();
    // The waits end on a later turn and not inside the view's destructor, so the queue is drained
    // before counting.
    ManualClock::drain();
    EXPECT_EQ(grid.clock.pendingSleeps(), 0u);
}

TEST(GridView, Screenshots) {
    // A reference to another table adds an arrow and that table's name to the type line of the
    // header, as the expected text below shows.
    QueryResult::Column owner = gridColumn("owner_id", "int8");
    owner.references = QueryResult::ForeignKey{"public", "users", "id"};
    GridData data({gridColumn("id", "int4"), gridColumn("name"), owner, gridColumn("amount", "numeric(10,2)"),
                   gridColumn("note"), gridColumn("tags", "text[]")},
                  {}, {});
    std::vector<GridData::Row> rows;
    for (int r = 0; r < 14; ++r) {
        // Rows 0, 4, 8 and 12 have no owner, so the shots contain nulls in a reference column.
        const std::optional<std::string> owner =
            r % 4 == 0 ? std::nullopt : std::optional<std::string>(std::to_string(40 + r));
        // A value with a line break has to fit in a single row, here in rows 0, 3, 6, 9 and 12.
        const std::optional<std::string> note =
            r % 3 == 0 ? std::optional<std::string>("first line\nsecond line") : std::nullopt;
        rows.push_back({std::to_string(r + 1), "Customer " + std::to_string(r + 1), owner,
                        std::to_string(r * 13) + ".50", note, std::string("{a,b}")});
    }
    data = GridData(data.columns, rows, {CellRef{2, 4, 9000}});
    GridHarness grid(data, true, QSize(760, 420));
    GridView::Actions actions;
    actions.onOpenReference = [](std::int64_t, std::int64_t) {};
    grid.view->setActions(actions);
    // The last argument is the value before the edit and matches what the loop made: row 1 is
    // Customer 2, and row 3 has 3 * 13 with .50 added, so 39.50.
    grid.editor.setCell(1, 1, CellEdit::value(std::string("Renamed")), std::string("Customer 2"));
    grid.editor.setCell(3, 3, CellEdit::null(), std::string("39.50"));
    // A stored row marked as deleted still takes up its line, so the shots keep all 14 rows.
    grid.editor.toggleDeleted({5}, {});
    const auto added = grid.editor.addRow();
    grid.editor.setNewCell(*added, 1, CellEdit::value(std::string("New customer")));
    grid.sort = SortKey{"amount", false};
    grid.show();
    grid.coordinator().selectCell(7, 2, false);
    grid.coordinator().selectCell(8, 3, true);
    // The lambda returns nothing because a fatal check can only leave a void function. It ends
    // this lambda and not the test, so the remaining shots are still examined.
    const auto rowsShown = [&](const testing::Shot& shot, bool withName) {
        const std::vector<QStringList> shown = testing::shownRowTexts(shot, grid.table(), *grid.view);
        // The 14 stored rows and the one added row.
        ASSERT_EQ(shown.size(), 15u);
        for (int r = 0; r < 14; ++r) {
            SCOPED_TRACE(r);
            const QString number = QString::number(r + 1);
            const QStringList& texts = shown[static_cast<std::size_t>(r)];
            // The row's number, then its id.
            EXPECT_EQ(texts.value(0), number);
            // The ids were made equal to the row numbers, so the number has to appear twice: once
            // in the number column and once as the id. Counting it proves the id column is visible
            // wherever it stands.
            EXPECT_GE(texts.count(number), 2);
            if (withName)
                EXPECT_EQ(texts.mid(0, 3),
                          (QStringList{number, number,
                                       r == 1 ? QStringLiteral("Renamed") : QStringLiteral("Customer ") + number}));
        }
        EXPECT_EQ(shown[14].value(0), QStringLiteral("+"));
    };
    // A cell keeps its column's width, so a longer value (a note's second
    // line, a new row's DEFAULT) is shortened in it: only cuts are faults here.
    for (const Shot& shot :
         testing::shootBothLooks(*grid.view, QStringLiteral("grid"), QStringLiteral("edits"), [] {})) {
        testing::expectUncutShot(shot);
        // The first line holds the titles, with the triangle after the sorted column, and the
        // second holds the types.
        EXPECT_EQ(shot.lines(grid.view.get(), grid.view.get()).mid(0, 2),
                  (QStringList{QStringLiteral("# id name owner_id \u25b2 amount note tags"),
                               QStringLiteral("int4 text int8 \u2192 users numeric(10,2) text text[]")}));
        rowsShown(shot, true);
    }

    grid.view->resize(480, 420);
    QApplication::processEvents();
    // Moves the scrolled part left until the name column lies under the pinned id. The title line
    // checked below therefore goes from id straight to owner_id, and the rows are compared without
    // their names.
    grid.table().horizontalScrollBar()->setValue(140);
    for (const Shot& shot :
         testing::shootBothLooks(*grid.view, QStringLiteral("grid"), QStringLiteral("pinned"), [] {})) {
        testing::expectUncutShot(shot);
        EXPECT_EQ(shot.lines(grid.view.get(), grid.view.get()).value(0),
                  QStringLiteral("# id owner_id \u25b2 amount note tags"));
        rowsShown(shot, false);
    }
}

}  // namespace
}  // namespace tolvan::ui
