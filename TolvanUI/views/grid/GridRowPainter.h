#pragma once
// Paints grid rows: the inserted and deleted row tints, the lines between
// rows and cells, the cell range and its focus outline, row numbers, NULL
// and DEFAULT markers, staged-edit tints, reference links, the cut marker
// and right-aligned numbers. One painter serves one paint pass: colours,
// fonts and column places are gathered once, and each row reads its values
// and staged edits once, without copying the row; cell texts are fitted
// and laid out through the surface's text cache. GUI thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;
class QWidget;

namespace tolvan::ui {

class GridCoordinator;
class GridTableView;
class GridTextCache;

class GridRowPainter {
public:
    // `frozen` paints the columns at their unscrolled places (the pinned overlay).
    // `texts` keeps the surface's fitted cell texts from one pass to the next.
    GridRowPainter(const GridCoordinator& coordinator, const GridTableView& table, const QWidget& surface, bool frozen,
                   GridTextCache& texts);

    // The colours of a row's background: selection, the cell range's row tint or none.
    struct RowLook {
        QColor fill;  // invalid for none
        bool emphasized = false;
    };
    RowLook rowLook(std::int64_t row) const;

    // Cells of positions first..<end of one row, at top y with the row's height.
    void drawRow(QPainter& painter, std::int64_t row, int first, int end, bool emphasized, double top, double height,
                 const QRectF& dirty) const;

private:
    struct Column {
        int logical = -1;
        double x = 0;
        double width = 0;
        bool hidden = true;
        std::int64_t index = -1;  // data column index; -1 for none
        bool numeric = false;
        bool references = false;
    };

    const GridCoordinator& coordinator_;
    const GridTableView& table_;
    GridTextCache& texts_;
    // The font last set on the painter: setting one resolves it anew, so a
    // row sets it only where it changes.
    mutable const QFont* font_ = nullptr;
    std::vector<Column> columns_;                                      // by table position
    std::vector<std::pair<std::int64_t, std::int64_t>> selectedRows_;  // first and last row of each range
    bool hasRange_ = false;
    bool tableFocused_ = false;
    bool opensReferences_ = false;
    QColor background_, hairline_, text_, secondary_, accent_, rangeTint_, rowTint_, added_, addedTint_, removedTint_,
        modifiedTint_, link_, selectedText_, selectedTextDim_, selection_, selectionInactive_;
};

}  // namespace tolvan::ui
