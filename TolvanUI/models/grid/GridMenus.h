#pragma once
// The data grid's two context menus as data: the header menu of a column
// (pin, unpin, hide, show, copy the name, distinct values) and the cell menu
// (open a referenced row, filter to or exclude a value, the copies, and the
// edit items when the grid may be edited). The grid describes what was
// clicked in plain facts; these functions decide the entries, their titles
// and their order, and the rules behind the rows item and the filters.
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/browse/Filter.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan {
struct GridEdits;
}

namespace tolvan::ui {

// What a secondary click on a column header found.
struct GridHeaderMenuFacts {
    int position = 0;     // table column position; 0 is the row-number column
    int columnCount = 0;  // table columns, the row-number column included
    int pinned = 2;       // frozen table columns, the row-number column included
    // The result column's name; none when the table column has no data column in the result.
    std::optional<QString> name;
    bool anyHidden = false;       // some table column is hidden now
    bool offersDistinct = false;  // the owner handles distinct values
    bool operator==(const GridHeaderMenuFacts&) const = default;
};

// What the cell menu acts on.
struct GridCellMenuFacts {
    // The clicked cell, when a data column was clicked on a result row that
    // is in memory and has that column.
    struct Cell {
        QString column;                    // the column's name
        std::optional<std::string> value;  // as loaded; none is NULL
        // The referenced table when the row it points to can be opened.
        std::optional<QString> openTable;
        bool operator==(const Cell&) const = default;
    };
    enum class RowsVerb { Delete, Restore };
    // The edit items, offered when the grid's editor allows editing.
    struct Edit {
        bool cellItems = false;   // a data column of the table was clicked
        bool revertCell = false;  // that cell of a result row has a staged edit
        RowsVerb verb = RowsVerb::Delete;
        bool operator==(const Edit&) const = default;
    };

    std::optional<Cell> cell;
    int rows = 1;  // how many rows the menu acts on
    bool offersFilter = false;
    std::optional<Edit> edit;
    bool operator==(const GridCellMenuFacts&) const = default;
};

class GridMenus {
public:
    // The command ids the entries carry.
    static constexpr const char* kPin = "grid.pin";
    static constexpr const char* kUnpin = "grid.unpin";
    static constexpr const char* kCopyColumnName = "grid.copyColumnName";
    static constexpr const char* kHide = "grid.hide";
    static constexpr const char* kShowAll = "grid.showAllColumns";
    static constexpr const char* kDistinct = "grid.distinct";
    static constexpr const char* kOpenReference = "grid.openReference";
    static constexpr const char* kFilterTo = "grid.filterTo";
    static constexpr const char* kExclude = "grid.exclude";
    static constexpr const char* kCopyValue = "grid.copyValue";
    static constexpr const char* kCopyWhere = "grid.copyWhere";
    static constexpr const char* kCopyValueList = "grid.copyValueList";
    static constexpr const char* kCopyTSV = "grid.copyTSV";
    static constexpr const char* kCopyJSON = "grid.copyJSON";
    static constexpr const char* kEditCell = "grid.editCell";
    static constexpr const char* kSetNull = "grid.setNull";
    static constexpr const char* kSetDefault = "grid.setDefault";
    static constexpr const char* kRevertCell = "grid.revertCell";
    static constexpr const char* kAddRow = "grid.addRow";
    static constexpr const char* kDeleteRows = "grid.deleteRows";

    // None for the row-number column, a position outside the table, or a
    // column without a result column.
    static std::optional<std::vector<MenuItemData>> headerMenu(const GridHeaderMenuFacts& facts);
    static std::vector<MenuItemData> cellMenu(const GridCellMenuFacts& facts);

    // A value as a title shows it: "NULL", else at most 30 characters and
    // "…", with line breaks and tabs as spaces (a tab would start the menu's
    // key column).
    static QString displayValue(const std::optional<std::string>& value);
    // The rows a cell menu acts on: the selected rows when they hold the
    // clicked one, else that row alone. `selected` is ascending.
    static std::vector<std::int64_t> menuRows(std::int64_t row, const std::vector<std::int64_t>& selected);
    // Restore when the rows hold result rows (below `resultRows`) and every
    // one of them is marked deleted; Delete otherwise.
    static GridCellMenuFacts::RowsVerb rowsVerb(const std::vector<std::int64_t>& rows, std::int64_t resultRows,
                                                const GridEdits& edits);
    // The filter "Filter to" (or "Exclude") hands the owner: equal (not
    // equal) to the full value, or is (not) NULL.
    static Filter filterFor(const QString& column, const std::optional<std::string>& value, bool exclude);
    // "Copy Value" copies the text, or "NULL".
    static QString copiedValue(const std::optional<std::string>& value);
};

}  // namespace tolvan::ui
