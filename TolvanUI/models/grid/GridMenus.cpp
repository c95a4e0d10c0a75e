/*
 * Builds the header menu and the cell menu top to bottom from the facts passed in. A separator is
 * added only together with the optional group it sets off, so no menu starts or ends with one.
 * menuRows() and rowsVerb() work out facts that cellMenu() takes as given: the rows acted on and
 * whether they are to be deleted or restored. Titles show a value shortened by displayValue(),
 * while filterFor() and copiedValue() keep it whole.
 */
#include "TolvanUI/models/grid/GridMenus.h"

#include <algorithm>

#include <QTextBoundaryFinder>

#include "TolvanCore/write/GridEdits.h"

namespace tolvan::ui {
namespace {

constexpr int kGridMenusShownCharacters = 30;

MenuItemData gridMenusItem(const char* id, QString title) { return MenuItemData::action(QString::fromUtf8(id), title); }

// "Row" for one row, "3 Rows" for more.
QString gridMenusRowsObject(int rows) {
    return rows == 1 ? QStringLiteral("Row") : QString::number(rows) + QStringLiteral(" Rows");
}

}  // namespace

std::optional<std::vector<MenuItemData>> GridMenus::headerMenu(const GridHeaderMenuFacts& facts) {
    if (facts.position <= 0 || facts.position >= facts.columnCount || !facts.name) return std::nullopt;
    const QString& name = *facts.name;
    std::vector<MenuItemData> items;
    // `pinned` counts from position 0, the row-number column. With pinned = 2, position 1 offers
    // Unpin and position 2 offers Pin.
    if (facts.position < facts.pinned) items.push_back(gridMenusItem(kUnpin, QStringLiteral("Unpin ") + name));
    else items.push_back(gridMenusItem(kPin, QStringLiteral("Pin ") + name));
    items.push_back(gridMenusItem(kCopyColumnName, QStringLiteral("Copy Column Name")));
    items.push_back(MenuItemData::separator());
    items.push_back(gridMenusItem(kHide, QStringLiteral("Hide ") + name));
    if (facts.anyHidden) items.push_back(gridMenusItem(kShowAll, QStringLiteral("Show All Columns")));
    if (facts.offersDistinct) {
        items.push_back(MenuItemData::separator());
        items.push_back(gridMenusItem(kDistinct, QStringLiteral("Distinct Values of ") + name + QStringLiteral("…")));
    }
    return items;
}

std::vector<MenuItemData> GridMenus::cellMenu(const GridCellMenuFacts& facts) {
    std::vector<MenuItemData> items;
    if (facts.cell) {
        const GridCellMenuFacts::Cell& cell = *facts.cell;
        if (cell.openTable) {
            items.push_back(
                gridMenusItem(kOpenReference, QStringLiteral("Open ") + *cell.openTable + QStringLiteral(" Row")));
            items.push_back(MenuItemData::separator());
        }
        if (facts.offersFilter) {
            // The shortened text goes into the two titles only; the entries carry no value, just
            // their command ids.
            const QString shown = displayValue(cell.value);
            items.push_back(gridMenusItem(kFilterTo, QStringLiteral("Filter to ") + shown));
            items.push_back(gridMenusItem(kExclude, QStringLiteral("Exclude ") + shown));
            items.push_back(MenuItemData::separator());
        }
        items.push_back(gridMenusItem(kCopyValue, QStringLiteral("Copy Value")));
        items.push_back(gridMenusItem(kCopyWhere, QStringLiteral("Copy as Where")));
        items.push_back(
            gridMenusItem(kCopyValueList, QStringLiteral("Copy ") + cell.column + QStringLiteral(" as IN (…)")));
    }
    // The row copies are offered even without a clicked cell. One row gives "Copy Row as TSV",
    // three give "Copy 3 Rows as TSV".
    const QString rows = gridMenusRowsObject(facts.rows);
    items.push_back(gridMenusItem(kCopyTSV, QStringLiteral("Copy ") + rows + QStringLiteral(" as TSV")));
    items.push_back(gridMenusItem(kCopyJSON, QStringLiteral("Copy ") + rows + QStringLiteral(" as JSON")));
    if (facts.edit) {
        const GridCellMenuFacts::Edit& edit = *facts.edit;
        items.push_back(MenuItemData::separator());
        // This is tested apart from facts.cell, so the cell's edit items can appear for a click
        // that found no loaded cell.
        if (edit.cellItems) {
            items.push_back(gridMenusItem(kEditCell, QStringLiteral("Edit Cell")));
            items.push_back(gridMenusItem(kSetNull, QStringLiteral("Set NULL")));
            items.push_back(gridMenusItem(kSetDefault, QStringLiteral("Set DEFAULT")));
            if (edit.revertCell) items.push_back(gridMenusItem(kRevertCell, QStringLiteral("Revert Cell")));
            items.push_back(MenuItemData::separator());
        }
        items.push_back(gridMenusItem(kAddRow, QStringLiteral("Add Row")));
        // Delete and Restore share the id kDeleteRows; only the title tells them apart, so the
        // handler can't learn the verb from the id.
        const QString verb =
            edit.verb == GridCellMenuFacts::RowsVerb::Restore ? QStringLiteral("Restore ") : QStringLiteral("Delete ");
        items.push_back(gridMenusItem(kDeleteRows, verb + gridMenusRowsObject(facts.rows)));
    }
    return items;
}

QString GridMenus::displayValue(const std::optional<std::string>& value) {
    if (!value) return QStringLiteral("NULL");
    QString text = QString::fromStdString(*value);
    // Counting graphemes instead of code units keeps the cut from splitting a surrogate pair or a
    // letter from its combining marks.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int counted = 0;
    qsizetype cut = -1;
    while (graphemes.toNextBoundary() != -1) {
        // The cut is noted at the 30th grapheme but used only if a 31st follows: 30 stay as they
        // are, 31 become the first 30 and "…". The loop stops at the 31st, so a long value isn't
        // walked to its end.
        if (++counted == kGridMenusShownCharacters) cut = graphemes.position();
        else if (counted > kGridMenusShownCharacters) break;
    }
    if (counted > kGridMenusShownCharacters) text = text.left(cut) + QStringLiteral("…");
    // Each replacement swaps one character for one, so doing it after the cut leaves the length
    // alone and touches only the text that is shown.
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text;
}

std::vector<std::int64_t> GridMenus::menuRows(std::int64_t row, const std::vector<std::int64_t>& selected) {
    // The binary search needs ascending order; in an unsorted list it could miss the row and
    // shrink the menu to that row alone. With {2, 5, 9} selected, a click on 5 gives all three, a
    // click on 7 gives {7}.
    if (std::binary_search(selected.begin(), selected.end(), row)) return selected;
    return {row};
}

GridCellMenuFacts::RowsVerb GridMenus::rowsVerb(const std::vector<std::int64_t>& rows, std::int64_t resultRows,
                                                const GridEdits& edits) {
    bool anyResultRow = false;
    for (const std::int64_t row : rows) {
        // Rows outside the result are skipped and don't sway the verb. With resultRows = 10 and
        // rows {8, 9, 10}, row 10 is passed over, and the answer is Restore if 8 and 9 are both
        // marked deleted. Rows {10} alone give Delete, as no result row was seen.
        if (row < 0 || row >= resultRows) continue;
        anyResultRow = true;
        if (!edits.isDeleted(row)) return GridCellMenuFacts::RowsVerb::Delete;
    }
    return anyResultRow ? GridCellMenuFacts::RowsVerb::Restore : GridCellMenuFacts::RowsVerb::Delete;
}

Filter GridMenus::filterFor(const QString& column, const std::optional<std::string>& value, bool exclude) {
    Filter filter;
    filter.column = column.toStdString();
    if (value) {
        filter.op = exclude ? Filter::Op::Ne : Filter::Op::Eq;
        filter.values = {*value};
    } else {
        // NULL needs its own operators, since in SQL a comparison with NULL is neither true nor
        // false and would match no row. `values` stays empty here.
        filter.op = exclude ? Filter::Op::IsNotNull : Filter::Op::IsNull;
    }
    return filter;
}

// The text is copied uncut, with its line breaks and tabs, unlike displayValue().
QString GridMenus::copiedValue(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QStringLiteral("NULL");
}

}  // namespace tolvan::ui
