/*
 * Paints the leading header sections again at their unscrolled positions, letting GridHeaderView
 * draw them so they look like the real header. Section order, sizes and hidden state are read from
 * that header at paint time.
 */
#include "TolvanUI/views/grid/FrozenHeaderView.h"

#include <algorithm>

#include <QPaintEvent>
#include <QPainter>

#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridHeaderView.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

FrozenHeaderView::FrozenHeaderView(GridTableView& table) : QWidget(&table), table_(&table) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FrozenHeaderView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect() & rect();
    const bool dark = Palette::isDark(this);
    painter.fillRect(dirty, Palette::color(PaletteRole::Canvas, dark));
    if (!table_) return;
    const GridHeaderView* header = table_->gridHeader();
    const int c = std::min(header->count(), count_);
    // Visual order decides which sections are pinned, so a moved column counts by where it stands.
    // A hidden one is skipped but still uses up its place in the count.
    for (int visual = 0; visual < c; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        const QRect section(header->sectionPosition(logical), 0, header->sectionSize(logical), height());
        header->drawSection(painter, section, logical);
    }
    painter.fillRect(QRectF(width() - 1, 0, 1, height()), Palette::color(PaletteRole::Line, dark));
}

}  // namespace tolvan::ui
