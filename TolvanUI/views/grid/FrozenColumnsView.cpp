/*
 * Paints the leading table columns a second time, at x positions that ignore the sideways scroll,
 * while the rows keep the table's vertical positions. The geometry is read from the table and its
 * header at paint time, so nothing here has to be kept in step with them. GridRowPainter draws the
 * cells with this view's own text cache.
 */
#include "TolvanUI/views/grid/FrozenColumnsView.h"

#include <algorithm>

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridRowPainter.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridTextCache.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

FrozenColumnsView::FrozenColumnsView(GridTableView& table, GridCoordinator& coordinator)
    : QWidget(&table), table_(&table), coordinator_(&coordinator), texts_(std::make_unique<GridTextCache>()) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Qt no longer clears the background with this set, so paintEvent must fill the whole dirty
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

FrozenColumnsView::~FrozenColumnsView() = default;

int FrozenColumnsView::frozenWidth() const {
    if (!table_) return 0;
    const QHeaderView* header = table_->horizontalHeader();
    const int c = std::min(header->count(), count_);
    if (c <= 0) return 0;
    int right = 0;
    // Hidden columns add no width but still use up a place in the count: with a count of 2 and the
    // first column hidden, a second one 120 wide at position 0 gives 120.
    for (int visual = 0; visual < c; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        right = std::max(right, header->sectionPosition(logical) + header->sectionSize(logical));
    }
    return right;
}

void FrozenColumnsView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect() & rect();
    const bool dark = Palette::isDark(this);
    painter.fillRect(dirty, Palette::color(PaletteRole::Canvas, dark));
    if (!table_ || !coordinator_ || !table_->model()) return;

    const GridRowPainter rows(*coordinator_, *table_, *this, true, *texts_);
    const int width = frozenWidth();
    const QColor background = Palette::color(PaletteRole::Surface, dark);
    const int height = table_->verticalHeader()->defaultSectionSize();
    const int first = table_->rowAt(dirty.top());
    int last = table_->rowAt(dirty.bottom());
    // rowAt gives -1 below the last row; the loop then runs to the last row of the model.
    if (last < 0) last = table_->model()->rowCount() - 1;
    const QRectF dirtyF(dirty.left(), dirty.top(), std::min(dirty.width(), width), dirty.height());
    if (first >= 0) {
        for (int row = first; row <= last; ++row) {
            const double top = table_->rowViewportPosition(row);
            const GridRowPainter::RowLook look = rows.rowLook(row);
            // A row without a fill of its own gets the surface colour, or the scrolled cells
            // beneath would be covered by bare canvas.
            painter.fillRect(QRectF(0, top, width, height), look.fill.isValid() ? look.fill : background);
            rows.drawRow(painter, row, 0, count_, look.emphasized, top, height, dirtyF);
        }
    }
    painter.fillRect(QRectF(width - 1, dirty.top(), 1, dirty.height()), Palette::color(PaletteRole::Line, dark));
}

}  // namespace tolvan::ui
