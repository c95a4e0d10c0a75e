/*
 * Takes one GridTableModel through the changes a grid makes while bound to its data and edits: a
 * reset, an added page, a staged row, filled rows, a removed row and an empty result. The model is
 * told its row count after the data or edits change, and an item model tester watches it
 * throughout.
 */
#include "TolvanUI/models/grid/GridTableModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "TolvanCore/write/GridEdits.h"
#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {
namespace {

std::vector<GridData::Row> numbered(int from, int count) {
    std::vector<GridData::Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({std::to_string(from + i), std::nullopt});
    return rows;
}

TEST(GridTableModel, ChangesPassTheItemModelTester) {
    GridData data({{"id", "int4", std::nullopt, std::nullopt, std::nullopt},
                   {"note", "text[]", std::nullopt, std::nullopt, std::nullopt}},
                  numbered(0, 5), {});
    GridEdits edits;
    GridTableModel model;
    model.bind(&data, &edits);
    // Fatal mode aborts the run at the first broken model rule, so each step below is also checked
    // for consistent signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Three columns are the row-number column and the two data columns; row numbers count from 1,
    // so row 2 shows 3.
    model.reset(3, data.rowCount());
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("3"));
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("id"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft);

    // More pages: rows are inserted at the end, no reset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Both spies start after the first reset, so it does not count against the zero checked later.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    data.appendPage(numbered(5, 5), {}, 5);
    model.resizeRows(data.rowCount());
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(inserted.count(), 1);

    // A new row staged in the editor shows "+" after the result rows.
    edits.insertRow();
    // The staged row is not part of the data's own count, hence the 1 added; it becomes row 10.
    model.resizeRows(data.rowCount() + 1);
    EXPECT_EQ(model.data(model.index(10, 0)).toString(), QStringLiteral("+"));
    EXPECT_EQ(model.data(model.index(10, 1)).toString(), QStringLiteral("DEFAULT"));

    // A page fill announces only its rows.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.rowsChanged(5, 9);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 5);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 9);

    // Going back to 10 rows must not cause a reset either.
    edits.inserted.clear();
    model.resizeRows(data.rowCount());
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(resets.count(), 0);

    // A result without columns keeps only the row-number column.
    GridData empty;
    model.bind(&empty, &edits);
    model.reset(1, 0);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace tolvan::ui
