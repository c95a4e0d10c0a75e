#pragma once
// What one grid remembers of its arrangement between redraws: scroll origin,
// cell range, selection, pinned columns and the columns' order, widths and
// visibility, for the data of one identity. The card model owns it and hands
// it to its grid view; writing it never redraws anything. GUI thread only.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <QPointF>
#include <QString>

namespace tolvan::ui {

class GridMemory {
public:
    struct Cell {
        std::int64_t row = 0;
        std::int64_t column = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Column {
        QString id;  // the table column's identifier
        double width = 0;
        bool hidden = false;
        bool operator==(const Column&) const = default;
    };

    std::optional<std::int64_t> identity;
    std::optional<QPointF> origin;
    std::optional<Cell> anchor;
    std::optional<Cell> focus;
    std::set<std::int64_t> rows;
    std::optional<int> pinned;
    std::vector<Column> columns;

    // Forgets everything and belongs to the data of `newIdentity` from now on.
    void reset(std::int64_t newIdentity);
};

}  // namespace tolvan::ui
