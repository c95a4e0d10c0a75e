/*
 * These tests build the grid's header and cell menus, compare their titles and trigger entries,
 * then check what reached the grid, the editor or the owner's callbacks. GridMenusHarness ties a
 * GridData, a GridEditor and a GridView together and records copies, filters and opened
 * references. After each choice it shows the grid again, so the next menu is built from the
 * current edits. Menus take a position on screen, where 0 is the row numbers, while edits, filters
 * and references use the data's own column index.
 */
#include "TolvanUI/views/grid/GridContextMenus.h"

#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QStringList>

#include "TolvanUI/models/grid/GridCopy.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "tests/TolvanUI/support/ManualClock.h"
// GridCoordinator.h returns its cell editor through a QPointer, which needs the full type.
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// An "orders" grid of three columns, the second referencing customers, with
// an editor of the given access and every owner callback recorded.
struct GridMenusHarness {
    explicit GridMenusHarness(DBAccess access) {
        QueryResult::Column customer{"customer_id", "int4", QueryResult::ForeignKey{"public", "customers", "id"}};
        // The values serve the tests below: a line feed in row 0, NULLs in row 1 and a quote in
        // row 2.
        data = GridData({{"id", "int4"}, customer, {"note", "text"}},
                        {{"1", "7", "first\nline"}, {"2", std::nullopt, std::nullopt}, {"3", "9", "it's"}}, {});
        EditTarget target;
        target.schema = "public";
        target.table = "orders";
        target.columns = {"id", "customer_id", "note"};
        target.types = {"int4", "int4", "text"};
        // An index into the columns above: `id` is the key.
        target.key = {0};
        target.dialect = SQLDialect::mysql;
        editor.reset(GridEditor::Target(target), access);
        view = std::make_unique<GridView>(clock, system);
        view->resize(700, 300);
        // The view gets a pointer to the editor, so the editor is declared before the view and
        // outlives it.
        view->setEditor(&editor);
        GridView::Actions actions;
        actions.onFilter = [this](const Filter& filter) { filters.push_back(filter); };
        actions.onDistinct = [this](const std::string& column) { distinct.push_back(column); };
        actions.onOpenReference = [this](std::int64_t row, std::int64_t index) { opened.emplace_back(row, index); };
        view->setActions(std::move(actions));
        view->show();
        show();
        menus = GridContextMenus::of(*view);
    }

    void show() {
        // Hands the view the data and the staged edits together. A test that replaces `data` must
        // call this before it opens a menu, or the view still shows the old rows.
        view->updateGrid(data, std::nullopt, &editor.edits());
        ManualClock::drain();
    }

    QStringList titles(QMenu* menu) {
        QStringList out;
        // Separators become "-", so one list comparison covers grouping as well as titles.
        for (QAction* action : menu->actions()) out << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return out;
    }

    // Chooses the entry with that title in a fresh menu.
    void choose(std::unique_ptr<QMenu> menu, const QString& title) {
        // The menu is taken over and deleted on return, so each choice needs its own. A failed
        // ASSERT leaves only this function, and the test goes on.
        ASSERT_NE(menu, nullptr);
        QAction* found = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == title) found = action;
        ASSERT_NE(found, nullptr) << title.toStdString();
        found->trigger();
        ManualClock::drain();
        show();
    }

    ManualClock clock;
    RecordingSystemActions system;
    GridData data;
    GridEditor editor;
    std::unique_ptr<GridView> view;
    GridContextMenus* menus = nullptr;
    std::vector<Filter> filters;
    std::vector<std::string> distinct;
    std::vector<std::pair<std::int64_t, std::int64_t>> opened;
};

TEST(GridContextMenus, HeaderMenuPinsHidesAndAsksForDistinctValues) {
    GridMenusHarness h(DBAccess::ReadOnly);
    EXPECT_EQ(h.menus->headerMenu(0), nullptr);
    // Position 1 is `id`, which starts out pinned, so its menu offers to unpin it.
    std::unique_ptr<QMenu> frozen(h.menus->headerMenu(1));
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(h.titles(frozen.get()),
              (QStringList{"Unpin id", "Copy Column Name", "-", "Hide id", "-", "Distinct Values of id…"}));

    h.choose(std::unique_ptr<QMenu>(h.menus->headerMenu(3)), QStringLiteral("Pin note"));
    EXPECT_EQ(h.view->coordinator().pinned(), 3);
    // Pinning moved `note` next to `id`: position 2 now shows data column 2, and customer_id has
    // slid to position 3.
    EXPECT_EQ(h.view->coordinator().dataColumn(2), std::optional<std::int64_t>(2));

    // The same position as in the choice before, but another column, since pinning `note` changed
    // the order.
    h.choose(std::unique_ptr<QMenu>(h.menus->headerMenu(3)), QStringLiteral("Hide customer_id"));
    EXPECT_TRUE(h.view->coordinator().isColumnHidden(3));
    std::unique_ptr<QMenu> withHidden(h.menus->headerMenu(1));
    EXPECT_TRUE(h.titles(withHidden.get()).contains(QStringLiteral("Show All Columns")));
    // The entry is there only because a column is hidden, and choosing it leaves none hidden.
    h.choose(std::move(withHidden), QStringLiteral("Show All Columns"));
    EXPECT_FALSE(h.view->coordinator().anyColumnHidden());

    h.choose(std::unique_ptr<QMenu>(h.menus->headerMenu(1)), QStringLiteral("Copy Column Name"));
    h.choose(std::unique_ptr<QMenu>(h.menus->headerMenu(1)), QStringLiteral("Distinct Values of id…"));
    EXPECT_EQ(h.system.copied, (std::vector<QString>{"id"}));
    EXPECT_EQ(h.distinct, (std::vector<std::string>{"id"}));

    // A secondary click on a header pops its menu over the grid; none on the row numbers.
    Q_EMIT h.view->headerMenuRequested(0, h.view->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(h.view->findChildren<QMenu*>().isEmpty());
    // Position 2 is `note` since it was pinned, hence the "Unpin note" expected below.
    Q_EMIT h.view->headerMenuRequested(2, h.view->mapToGlobal(QPoint(5, 5)));
    const auto shown = h.view->findChildren<QMenu*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front()->isVisible());
    EXPECT_EQ(shown.front()->actions().front()->text(), QStringLiteral("Unpin note"));
    // An open popup takes the mouse and the keys, so it is closed before the grid goes.
    shown.front()->close();
}

// A cell the box cut never copies as its cut text: the grid's owner reads
// it whole, or, with no way to, the grid says so and copies nothing. Both
// from the menu and from Ctrl+C on the cell.
TEST(GridContextMenus, ACutCellCopiesWholeOrNotAtAll) {
    const struct Case {
        const char* name;
        bool reads;
        // Two copies where the cell can be read, one from the menu and one from the keys.
        std::vector<QString> copied;
        QString note;
    } cases[] = {
        {"read whole", true, {QString(9000, u'w'), QString(9000, u'w')}, QString()},
        {"nothing to read it from", false, {}, "That value is longer than the grid holds (4 KB). Copy it in SQL."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridMenusHarness h(DBAccess::ReadOnly);
        // Row 0, column 1 is marked as cut: the grid holds 4096 characters of it, the 4 KB in the
        // note, while the whole value has 9000.
        h.data = GridData({{"id", "int4"}, {"note", "text"}}, {{"1", std::string(4096, 'w')}}, {CellRef{0, 1, 9000}});
        std::vector<std::pair<std::int64_t, std::int64_t>> asked;
        if (c.reads) {
            GridView::Actions actions;
            actions.wholeCell =
                [&asked](std::int64_t row,
                         std::int64_t index) -> QCoro::Task<std::expected<std::optional<std::string>, APIError>> {
                // Records the data's indexes, so the cell at position 2 must be asked for as index
                // 1.
                asked.emplace_back(row, index);
                co_return std::optional<std::string>(std::string(9000, 'w'));
            };
            h.view->setActions(std::move(actions));
        }
        // setActions replaces the whole set, so the reader is carried over from the current
        // actions, or it would be lost. A filter callback is given so that the missing filter
        // entries below are due to the cut cell and not to a missing callback.
        GridView::Actions filtering;
        filtering.onFilter = [](const Filter&) {};
        filtering.wholeCell = h.view->actions().wholeCell;
        h.view->setActions(std::move(filtering));
        h.show();
        // Nor is it offered as a filter: one on the cut text matches no row.
        std::unique_ptr<QMenu> shown(h.menus->cellMenu(0, 2));
        EXPECT_EQ(h.titles(shown.get()), (QStringList{"Copy Value", "Copy as Where", "Copy note as IN (…)",
                                                      "Copy Row as TSV", "Copy Row as JSON"}));
        h.choose(std::unique_ptr<QMenu>(h.menus->cellMenu(0, 2)), QStringLiteral("Copy Value"));
        // Ctrl+C works on the selection, so the cell is clicked first.
        QTest::mouseClick(h.view->table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          h.view->table()->visualRect(h.view->table()->model()->index(0, 2)).center());
        QTest::keyClick(h.view->table(), Qt::Key_C, Qt::ControlModifier);
        ManualClock::drain();
        EXPECT_EQ(h.system.copied, c.copied);
        EXPECT_EQ(h.view->noteText(), c.note);
        // The owner is asked once for each copy: the first answer is not kept for the second.
        if (c.reads) EXPECT_EQ(asked, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1}, {0, 1}}));
    }
}

TEST(GridContextMenus, CellMenuFiltersOpensAndCopies) {
    GridMenusHarness h(DBAccess::ReadOnly);
    std::unique_ptr<QMenu> reference(h.menus->cellMenu(0, 2));
    EXPECT_EQ(h.titles(reference.get()),
              (QStringList{"Open customers Row", "-", "Filter to 7", "Exclude 7", "-", "Copy Value", "Copy as Where",
                           "Copy customer_id as IN (…)", "Copy Row as TSV", "Copy Row as JSON"}));
    h.choose(std::move(reference), QStringLiteral("Open customers Row"));
    // The cell at position 2 is reported as data index 1.
    EXPECT_EQ(h.opened, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1}}));

    const struct Case {
        const char* name;
        std::int64_t row;
        int position;
        const char* title;
        // The filter carries the cell's real value and not its title: "Filter to first line" must
        // still send "first\nline". NULL has no value to compare with, so excluding it becomes
        // IsNotNull with an empty list.
        Filter filter;
    } cases[] = {
        {"filter to a value", 0, 2, "Filter to 7", Filter{"customer_id", Filter::Op::Eq, {"7"}}},
        {"exclude NULL", 1, 2, "Exclude NULL", Filter{"customer_id", Filter::Op::IsNotNull, {}}},
        {"a line feed shows as a space", 0, 3, "Filter to first line", Filter{"note", Filter::Op::Eq, {"first\nline"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one harness, so the last case's filter has to go before the whole list
        // is compared.
        h.filters.clear();
        h.choose(std::unique_ptr<QMenu>(h.menus->cellMenu(c.row, c.position)), QString::fromUtf8(c.title));
        EXPECT_EQ(h.filters, (std::vector<Filter>{c.filter}));
    }

    h.choose(std::unique_ptr<QMenu>(h.menus->cellMenu(1, 2)), QStringLiteral("Copy Value"));
    h.choose(std::unique_ptr<QMenu>(h.menus->cellMenu(2, 3)), QStringLiteral("Copy as Where"));
    h.choose(std::unique_ptr<QMenu>(h.menus->cellMenu(2, 1)), QStringLiteral("Copy Row as TSV"));
    ASSERT_EQ(h.system.copied.size(), 3u);
    // A NULL cell copies as the word NULL, not as an empty text.
    EXPECT_EQ(h.system.copied[0], QStringLiteral("NULL"));
    // The editable table is MySQL's, so the condition is written its way.
    EXPECT_EQ(h.system.copied[1], GridCopy::cellCondition(h.data, 2, std::string("it's"), SQLDialect::mysql));
    // The expected text comes from GridCopy, so this checks that the menu passes the right row,
    // not how TSV is written.
    EXPECT_EQ(h.system.copied[2], GridCopy::tsvText(h.data, {2}, true));
}

TEST(GridContextMenus, EditItemsStageThroughTheGrid) {
    // Direct access adds the edit entries: the same grid opened read-only above ends its menus
    // with the copies.
    GridMenusHarness h(DBAccess::Direct);
    std::unique_ptr<QMenu> rowNumber(h.menus->cellMenu(0, 0));
    EXPECT_EQ(h.titles(rowNumber.get()),
              (QStringList{"Copy Row as TSV", "Copy Row as JSON", "-", "Add Row", "Delete Row"}));

    h.choose(std::unique_ptr<QMenu>(h.menus->cellMenu(2, 3)), QStringLiteral("Set NULL"));
    // Position 3 is data column 2, so the edit is staged at row 2, column 2.
    EXPECT_EQ(h.editor.edits().edit(2, 2), std::optional<CellEdit>(CellEdit::null()));
    std::unique_ptr<QMenu> staged(h.menus->cellMenu(2, 3));
    EXPECT_TRUE(h.titles(staged.get()).contains(QStringLiteral("Revert Cell")));
    h.choose(std::move(staged), QStringLiteral("Revert Cell"));
    EXPECT_TRUE(h.editor.edits().isEmpty());

    h.choose(std::unique_ptr<QMenu>(h.menus->cellMenu(1, 1)), QStringLiteral("Delete Row"));
    EXPECT_TRUE(h.editor.edits().isDeleted(1));
    // Kept until further down, where its Add Row is triggered after the edits have moved on.
    std::unique_ptr<QMenu> deleted(h.menus->cellMenu(1, 1));
    EXPECT_EQ(h.titles(deleted.get()).back(), QStringLiteral("Restore Row"));

    // With rows 0 and 1 selected the menu acts on both: one is marked, so they are deleted.
    h.view->coordinator().selectCell(0, 1, false);
    // The last argument adds to the selection instead of replacing it, which leaves rows 0 and 1
    // selected.
    h.view->coordinator().selectCell(1, 1, true);
    std::unique_ptr<QMenu> both(h.menus->cellMenu(1, 1));
    EXPECT_EQ(h.titles(both.get()).back(), QStringLiteral("Delete 2 Rows"));
    EXPECT_TRUE(h.titles(both.get()).contains(QStringLiteral("Copy 2 Rows as TSV")));
    h.choose(std::move(both), QStringLiteral("Delete 2 Rows"));
    // Row 1 was marked before and stays marked: deleting a mixed selection does not flip each row.
    // Only when both are marked does the entry turn into Restore.
    EXPECT_TRUE(h.editor.edits().isDeleted(0) && h.editor.edits().isDeleted(1));
    std::unique_ptr<QMenu> restore(h.menus->cellMenu(0, 2));
    EXPECT_EQ(h.titles(restore.get()).back(), QStringLiteral("Restore 2 Rows"));
    // A row outside the selection is acted on alone.
    std::unique_ptr<QMenu> alone(h.menus->cellMenu(2, 2));
    EXPECT_EQ(h.titles(alone.get()).back(), QStringLiteral("Delete Row"));

    h.choose(std::move(deleted), QStringLiteral("Add Row"));
    ASSERT_EQ(h.editor.edits().inserted.size(), 1u);
    // The grid has rows 0 to 2, so the added row is row 3.
    std::unique_ptr<QMenu> newRow(h.menus->cellMenu(3, 3));
    const QStringList titles = h.titles(newRow.get());
    // A new row has no stored value to copy and nothing staged in this cell to revert, but it can
    // be left to the column's default.
    EXPECT_FALSE(titles.contains(QStringLiteral("Copy Value")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Revert Cell")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Set DEFAULT")));
}

TEST(GridContextMenus, RowsNoLongerInMemoryOfferOnlyRowCopiesAndSayWhyTheyFail) {
    GridMenusHarness h(DBAccess::ReadOnly);
    // One page of 500 rows, then six more from 500 to 3000, make 3500 rows in all. The rows repeat
    // from page to page, which is fine as only their being loaded matters.
    std::vector<GridData::Row> page;
    for (int i = 0; i < 500; ++i) page.push_back({std::to_string(i), "7", "x"});
    GridData data(h.data.columns, page, {});
    for (int start = 500; start < 3500; start += 500) data.appendPage(page, {}, start);
    // With rows 3400 to 3500 in view the far pages are dropped. The checks make sure that row 0 is
    // really gone, or the rest would prove nothing.
    ASSERT_TRUE(data.evictFarPages(3400, 3500, {}));
    ASSERT_EQ(data.row(0), nullptr);
    h.data = data;
    h.show();

    std::unique_ptr<QMenu> gone(h.menus->cellMenu(0, 2));
    // Position 2 would offer to open the reference and filter if the row were loaded. Without its
    // values only the row copies remain.
    EXPECT_EQ(h.titles(gone.get()), (QStringList{"Copy Row as TSV", "Copy Row as JSON"}));
    // Row 3000 is the first of the last page, close enough to the view to have been kept.
    std::unique_ptr<QMenu> loaded(h.menus->cellMenu(3000, 2));
    EXPECT_TRUE(h.titles(loaded.get()).contains(QStringLiteral("Copy Value")));

    // No fetch: the copy cannot read the row again, says so and copies nothing.
    h.choose(std::move(gone), QStringLiteral("Copy Row as TSV"));
    EXPECT_TRUE(h.system.copied.empty());
    EXPECT_TRUE(h.view->noteText().contains(QStringLiteral("no longer loaded"))) << h.view->noteText().toStdString();
    // A failed copy is also heard, once.
    EXPECT_EQ(h.system.beeps, 1);
}

}  // namespace
}  // namespace tolvan::ui::testing
