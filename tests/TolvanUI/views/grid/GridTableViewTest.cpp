/*
 * Sends keys, clicks, drags and menu events to a real grid widget and checks the result in the
 * coordinator's cell range and selected rows, or in callbacks that record what was opened or
 * sorted. Cell ranges count columns by position, with the row-number column at 0 and data from 1,
 * while the open and sort callbacks speak of data indexes and column names. All tests but one run
 * on GridHarness; the Escape test about cards builds its own window, because its grid must sit
 * inside a marked frame. Many steps start from the selection the step before left, so their order
 * matters.
 */
#include "TolvanUI/views/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVBoxLayout>

#include "TolvanUI/views/grid/FrozenColumnsView.h"
#include "TolvanUI/views/grid/FrozenHeaderView.h"
#include "TolvanUI/views/grid/GridHeaderView.h"
#include "tests/TolvanUI/views/deck/DeckFixture.h"
#include "tests/TolvanUI/views/grid/GridHarness.h"

namespace tolvan::ui {
namespace {

using testing::gridColumn;
using testing::GridHarness;
using testing::gridRows;

// Data column c appears at grid position c + 1: a click at row 3, position 2 lands on the cell
// "r3c1" of "column_1".
GridData wideData(int rows = 40, int columns = 12) {
    std::vector<QueryResult::Column> names;
    for (int c = 0; c < columns; ++c) names.push_back(gridColumn("column_" + std::to_string(c)));
    return GridData(names, gridRows(rows, columns), {});
}

TEST(GridTableView, ArrowsMoveTheFocusCellAndEscapeClears) {
    GridHarness grid(wideData(10, 4), false);
    grid.click(2, 2);
    // Held by reference, so every later check reads the coordinator's current range and not a copy
    // from before the key.
    const auto& range = grid.coordinator().cellRange();
    ASSERT_EQ(range.focus, (GridCellRange::Cell{2, 2}));
    EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{2}));

    // The cases form a chain, each starting where the last one ended. After "down" the range is
    // the single cell (3, 2); the two Shift steps keep that anchor and take the focus to (4, 3);
    // plain Left then moves from the focus, not from the anchor, and collapses the range to (4,
    // 2). Reordering the cases changes the expected values.
    const struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        GridCellRange::Cell anchor;
        GridCellRange::Cell focus;
        std::vector<std::int64_t> rows;
    } cases[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, {3, 2}, {3, 2}, {3}},
        {"shift+down extends", Qt::Key_Down, Qt::ShiftModifier, {3, 2}, {4, 2}, {3, 4}},
        {"shift+right extends", Qt::Key_Right, Qt::ShiftModifier, {3, 2}, {4, 3}, {3, 4}},
        {"left starts over", Qt::Key_Left, Qt::NoModifier, {4, 2}, {4, 2}, {4}},
        {"left stops at the first data column", Qt::Key_Left, Qt::NoModifier, {4, 1}, {4, 1}, {4}},
        {"left again stays", Qt::Key_Left, Qt::NoModifier, {4, 1}, {4, 1}, {4}},
        {"up", Qt::Key_Up, Qt::NoModifier, {3, 1}, {3, 1}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(&grid.table(), c.key, c.modifiers);
        EXPECT_EQ(range.anchor, c.anchor);
        EXPECT_EQ(range.focus, c.focus);
        EXPECT_EQ(grid.coordinator().selectedRows(), c.rows);
    }

    // One Escape drops both the cell range and the row selection.
    QTest::keyClick(&grid.table(), Qt::Key_Escape);
    EXPECT_FALSE(range.exists());
    EXPECT_TRUE(grid.coordinator().selectedRows().empty());
}

TEST(GridTableView, HomeEndAndPageKeysTakeTheFocusCellAlong) {
    // 200 rows and 12 columns do not fit: every key below moves out of view.
    GridHarness grid(wideData(200, 12), false, QSize(480, 240));
    grid.click(3, 2);
    const auto& range = grid.coordinator().cellRange();
    ASSERT_EQ(range.focus, (GridCellRange::Cell{3, 2}));
    const int lastPosition = 12;  // after the row-number column
    // These run in sequence too: Ctrl+End leaves from (3, 1), where Home ended, and the last case
    // leaves the focus at (0, 1) for the page key below.
    const struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        GridCellRange::Cell focus;
    } cases[] = {
        {"End goes to the last column", Qt::Key_End, Qt::NoModifier, {3, lastPosition}},
        {"Home comes back to the first data column", Qt::Key_Home, Qt::NoModifier, {3, 1}},
        {"Ctrl+End goes to the last row", Qt::Key_End, Qt::ControlModifier, {199, lastPosition}},
        {"Ctrl+Home goes to the first row", Qt::Key_Home, Qt::ControlModifier, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(&grid.table(), c.key, c.modifiers);
        EXPECT_EQ(range.focus, c.focus);
        EXPECT_EQ(range.anchor, c.focus) << "without Shift the range starts over";
        EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{c.focus.row}));
        // The table's own current index must follow the range, since visibility is judged by it.
        // Intersecting is enough, so a cell cut off at the edge still passes.
        const QModelIndex current = grid.table().currentIndex();
        EXPECT_TRUE(grid.table().viewport()->rect().intersects(grid.table().visualRect(current)))
            << "the focus cell is on screen";
    }

    // The focus starts at row 0, so any larger row proves the move. How many rows make a page
    // depends on the row height, so the row reached is kept in `paged` instead of being written as
    // a number.
    QTest::keyClick(&grid.table(), Qt::Key_PageDown);
    EXPECT_GT(range.focus->row, 0) << "a page down takes the focus down a page";
    const std::int64_t paged = range.focus->row;
    QTest::keyClick(&grid.table(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(range.anchor, (GridCellRange::Cell{paged, 1})) << "Shift keeps the anchor";
    EXPECT_EQ(range.focus, (GridCellRange::Cell{paged, lastPosition}));

    // Return opens the row the focus went to, not the one it left behind.
    std::vector<std::int64_t> opened;
    GridView::Actions actions;
    actions.onOpenRow = [&](std::int64_t row) { opened.push_back(row); };
    grid.view->setActions(actions);
    // Without Shift this also collapses the range, leaving row 199 as the only selected row for
    // Return to open.
    QTest::keyClick(&grid.table(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&grid.table(), Qt::Key_Return);
    EXPECT_EQ(opened, (std::vector<std::int64_t>{199}));
}

TEST(GridTableView, EscapeWithNothingSelectedLeavesACardThatIsNotTheActiveOne) {
    const Uuid mine = Uuid::random();
    const Uuid other = Uuid::random();
    // The grid sits in the card `mine` in every case; only the card that the host reports as
    // active differs.
    const struct Case {
        const char* name;
        std::optional<Uuid> active;
        bool keepsFocus;
    } cases[] = {
        {"its own card is active", mine, true},
        {"another card is active", other, false},
        {"no card is active", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(500, 300);
        auto* layout = new QVBoxLayout(&window);
        auto* frame = new QWidget(&window);
        layout->addWidget(frame);
        auto* inside = new QVBoxLayout(frame);
        ActiveCard::markCard(frame, mine);
        ManualClock clock;
        testing::RecordingSystemActions system;
        auto* grid = new GridView(clock, system, frame);
        inside->addWidget(grid);
        testing::RecordingActiveHost host;
        ActiveCard::instance().watch(&window, host, &host);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->updateGrid(wideData(5, 3), std::nullopt, nullptr);
        grid->table()->setFocus();
        QApplication::processEvents();  // the focus move activates the card
        // Set after the events are processed, because the activation caused by the focus move
        // could otherwise replace the case's value.
        host.active = c.active;

        // A first Escape with a cell range only clears it.
        grid->coordinator().selectCell(1, 1, false);
        QTest::keyClick(grid->table(), Qt::Key_Escape);
        EXPECT_FALSE(grid->coordinator().cellRange().exists());
        EXPECT_TRUE(grid->table()->hasFocus());
        // Now there is no range left to clear, so this Escape gives up the focus unless the grid's
        // own card is the active one.
        QTest::keyClick(grid->table(), Qt::Key_Escape);
        EXPECT_EQ(grid->table()->hasFocus(), c.keepsFocus);
        if (c.keepsFocus) {
            EXPECT_EQ(host.active, c.active) << "Escape changes nothing in the active card";
        }
    }
}

TEST(GridTableView, ClicksChooseCellsAndTheRowNumberColumnSelectsRows) {
    GridHarness grid(wideData(10, 4), false);
    grid.click(1, 1);
    grid.click(3, 2, Qt::ShiftModifier);
    // Bounds list the rows first and then the positions: clicks at (1, 1) and (3, 2) give rows 1
    // to 3 and positions 1 to 2.
    EXPECT_EQ(grid.coordinator().cellRange().bounds(), (GridCellRange::Bounds{1, 3, 1, 2}));
    EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{1, 2, 3}));

    // Position 0 is the row-number column, which selects the row without making a cell range.
    grid.click(5, 0);
    EXPECT_FALSE(grid.coordinator().cellRange().exists()) << "a row-number click clears the range";
    EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{5}));

    std::vector<std::int64_t> opened;
    GridView::Actions actions;
    actions.onOpenRow = [&](std::int64_t row) { opened.push_back(row); };
    grid.view->setActions(actions);
    grid.click(6, 2);
    grid.doubleClick(6, 2);
    // One entry after both a click and a double click: the single click opens nothing, and the
    // double click opens the row once.
    EXPECT_EQ(opened, (std::vector<std::int64_t>{6})) << "a read-only grid opens the row";
    QTest::keyClick(&grid.table(), Qt::Key_Return);
    EXPECT_EQ(opened, (std::vector<std::int64_t>{6, 6})) << "Enter opens the selected row";
}

TEST(GridTableView, DraggingFromACellExtendsTheRangeAndScrollsAtTheEdge) {
    GridHarness grid(wideData(200, 4), false, QSize(640, 300));
    QWidget* viewport = grid.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, grid.cellCenter(1, 1));
    const QPointF target(grid.cellCenter(3, 2));
    // Built by hand as a drag move: no button changes, but the left one is reported as held.
    QMouseEvent move(QEvent::MouseMove, target, viewport->mapToGlobal(target), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(grid.coordinator().cellRange().bounds(), (GridCellRange::Bounds{1, 3, 1, 2}));

    // 30 pixels below the viewport, in the same column, so only the row end of the range has to
    // grow.
    const QPointF below(grid.cellCenter(3, 2).x(), viewport->height() + 30);
    // The events are sent directly and the event loop does not run between them, so the scrolling
    // must come from handling the moves, not from a timer.
    for (int i = 0; i < 3; ++i) {
        QMouseEvent past(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &past);
    }
    EXPECT_GT(grid.table().verticalScrollBar()->value(), 0);
    const auto bounds = grid.coordinator().cellRange().bounds();
    ASSERT_TRUE(bounds);
    // The anchor row stays the top of the range although the table has scrolled.
    EXPECT_EQ(bounds->top, 1);
    // The pointer is outside the viewport, so the range ends at the row on the viewport's last
    // pixel line after scrolling.
    EXPECT_EQ(bounds->bottom, grid.table().rowAt(viewport->height() - 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, below.toPoint());
}

TEST(GridTableView, CtrlClicksOpenReferencesAndDoubleClicksEdit) {
    QueryResult::Column owner = gridColumn("owner_id", "int8");
    owner.references = QueryResult::ForeignKey{"public", "users", "id"};
    // The second row has a NULL owner_id, for the Ctrl+click that must not open anything.
    GridData data({gridColumn("id", "int4"), owner},
                  {{std::string("1"), std::string("7")}, {std::string("2"), std::nullopt}}, {});
    GridHarness grid(data);
    std::vector<std::pair<std::int64_t, std::int64_t>> opened;
    GridView::Actions actions;
    actions.onOpenReference = [&](std::int64_t row, std::int64_t index) { opened.emplace_back(row, index); };
    grid.view->setActions(actions);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.cellCenter(0, 2));
    EXPECT_EQ(opened.size(), 1u);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.cellCenter(0, 2));
    EXPECT_EQ(grid.field(), nullptr) << "Ctrl+double click opens, it does not edit";
    // A double click also delivers ordinary presses, which may each open the reference, so only a
    // lower bound is checked here and the last entry is compared exactly.
    EXPECT_GE(opened.size(), 2u);
    // The callback gets the data index: position 2 on screen is data column 1.
    EXPECT_EQ(opened.back(), (std::pair<std::int64_t, std::int64_t>{0, 1}));

    // A NULL reference points nowhere: Ctrl+click selects the cell.
    const std::size_t before = opened.size();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.cellCenter(1, 2));
    EXPECT_EQ(opened.size(), before);
    EXPECT_EQ(grid.coordinator().cellRange().focus, (GridCellRange::Cell{1, 2}));

    grid.doubleClick(0, 2);
    EXPECT_NE(grid.field(), nullptr) << "a plain double click on an editable grid edits";
}

TEST(GridTableView, AContextMenuSelectsAnUnselectedRowFirst) {
    GridHarness grid(wideData(10, 4), false);
    QSignalSpy menus(grid.view.get(), &GridView::cellMenuRequested);
    grid.coordinator().selectCell(1, 1, false);
    // `true` extends from the first cell, so rows 1 and 2 are selected before any menu is asked
    // for.
    grid.coordinator().selectCell(2, 1, true);
    const auto menuAt = [&](std::int64_t row, int position) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, grid.cellCenter(row, position),
                                grid.viewport()->mapToGlobal(grid.cellCenter(row, position)));
        QApplication::sendEvent(grid.viewport(), &event);
    };
    // Position 3 lies outside the range, which covers position 1 only. The row is what counts: row
    // 2 is selected, so the selection stays.
    menuAt(2, 3);
    EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{1, 2}))
        << "a selected row keeps the selection";
    menuAt(7, 2);
    EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{7}));
    ASSERT_EQ(menus.count(), 2);
    // The second request is the one for row 7; its arguments are the row and then the column.
    EXPECT_EQ(menus[1][0].value<std::int64_t>(), 7);
    EXPECT_EQ(menus[1][1].toInt(), 2);

    // Past the last column the row still gets its menu, without a column.
    const int pastLast = grid.table().horizontalHeader()->length() + 10;
    // If the columns filled the viewport, there would be no empty space beside them and the point
    // would test nothing.
    ASSERT_LT(pastLast, grid.viewport()->width());
    const QPoint past(pastLast, grid.cellCenter(3, 1).y());
    QContextMenuEvent event(QContextMenuEvent::Mouse, past, grid.viewport()->mapToGlobal(past));
    QApplication::sendEvent(grid.viewport(), &event);
    ASSERT_EQ(menus.count(), 3);
    EXPECT_EQ(menus[2][0].value<std::int64_t>(), 3);
    // -1 stands for no column, while the row is still reported and selected.
    EXPECT_EQ(menus[2][1].toInt(), -1);
    EXPECT_EQ(grid.coordinator().selectedRows(), (std::vector<std::int64_t>{3}));
}

TEST(GridTableView, HitsOnThePinnedOverlayLandOnThePinnedColumns) {
    GridHarness grid(wideData(), false, QSize(500, 300));
    GridTableView& table = grid.table();
    QHeaderView* header = table.horizontalHeader();
    // The row-number column and the first data column are pinned, so the overlay ends at the right
    // edge of section 1. sectionPosition() ignores scrolling, which keeps this value right after
    // the scroll below.
    const int pinnedRight = header->sectionPosition(1) + header->sectionSize(1);
    EXPECT_TRUE(grid.coordinator().frozen()->isHidden()) << "not scrolled: the real columns are in place";

    table.horizontalScrollBar()->setValue(300);
    ASSERT_FALSE(grid.coordinator().frozen()->isHidden());
    EXPECT_FALSE(grid.coordinator().frozenHeader()->isHidden());
    EXPECT_EQ(grid.coordinator().frozen()->frozenWidth(), pinnedRight);

    // A point over the overlay finds the pinned column, not the one scrolled beneath.
    const QPoint overFirst(header->sectionPosition(1) + 5, 10);
    const QModelIndex hit = table.indexAt(overFirst);
    ASSERT_TRUE(hit.isValid());
    EXPECT_EQ(hit.column(), 1);
    EXPECT_EQ(table.indexAt(QPoint(3, 10)).column(), 0);
    // Five pixels past the overlay the ordinary lookup applies again, with scrolling taken into
    // account.
    const QModelIndex beyond = table.indexAt(QPoint(pinnedRight + 5, 10));
    EXPECT_EQ(beyond.column(), header->logicalIndexAt(pinnedRight + 5));

    // visualRect puts pinned cells where the overlay draws them.
    EXPECT_EQ(table.visualRect(table.model()->index(0, 1)).left(), header->sectionPosition(1));
    EXPECT_EQ(table.visualRect(table.model()->index(0, 0)).left(), 0);
    EXPECT_EQ(table.visualRect(table.model()->index(0, 5)).left(), header->sectionViewportPosition(5));

    // A click there makes a range at the pinned column; the table does not scroll back.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, overFirst);
    EXPECT_EQ(grid.coordinator().cellRange().focus, (GridCellRange::Cell{0, 1}));
    // The real section 1 is scrolled away under the overlay; making its cell current must not
    // bring it back into view.
    EXPECT_EQ(table.horizontalScrollBar()->value(), 300);

    // A header click over the overlay sorts by the pinned column.
    std::vector<std::string> sorted;
    GridView::Actions actions;
    actions.onSort = [&](const std::string& column) { sorted.push_back(column); };
    grid.view->setActions(actions);
    // The scrolled header has another section at this x, so the name proves that the pinned column
    // was hit.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(overFirst.x(), 10));
    EXPECT_EQ(sorted, (std::vector<std::string>{"column_0"}));

    table.horizontalScrollBar()->setValue(0);
    EXPECT_TRUE(grid.coordinator().frozen()->isHidden());
}

TEST(GridTableView, TheRowNumberColumnStaysFirst) {
    GridHarness grid(wideData(5, 3), false);
    QHeaderView* header = grid.table().horizontalHeader();
    // moveSection() takes visual positions. This tries to put another column in front of the row
    // numbers, and the next move tries to carry the row numbers away; after both, section 0 must
    // still be first.
    header->moveSection(2, 0);
    EXPECT_EQ(header->logicalIndex(0), 0);
    header->moveSection(0, 2);
    EXPECT_EQ(header->logicalIndex(0), 0);
    header->moveSection(3, 1);
    EXPECT_EQ(header->logicalIndex(1), 3) << "other moves are allowed";
}

TEST(GridTableView, AHeaderClickSortsByTheColumnsName) {
    GridHarness grid(wideData(5, 3), false);
    std::vector<std::string> sorted;
    GridView::Actions actions;
    actions.onSort = [&](const std::string& column) { sorted.push_back(column); };
    grid.view->setActions(actions);
    GridHeaderView* header = grid.table().gridHeader();
    // Takes a section number and clicks its middle as currently scrolled. Section 0 is the
    // row-number column, so section 2 is "column_1".
    const auto clickHeader = [&](int logical) {
        const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, 10);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    clickHeader(2);
    clickHeader(0);
    EXPECT_EQ(sorted, (std::vector<std::string>{"column_1"})) << "the row-number column sorts nothing";

    // The sort goes into the view through show(), as an owner would pass it. The name "column_1"
    // has to be mapped back to section 2, and `true` means descending.
    grid.sort = SortKey{"column_1", true};
    grid.show();
    EXPECT_EQ(header->sortMarkColumn(), 2);
    EXPECT_TRUE(header->sortDescending());
}

}  // namespace
}  // namespace tolvan::ui
