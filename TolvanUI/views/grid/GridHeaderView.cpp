/*
 * Draws the grid's column header itself and sorts mouse input between Qt's own header handling and
 * sections that must not be dragged. A press on the pinned overlay or on the row-number column is
 * kept in frozenPress_ and never reaches QHeaderView; the matching release turns it into
 * columnClicked. Presses elsewhere go to QHeaderView, whose sectionClicked is forwarded to the
 * same signal, so listeners see one kind of click. Sections are named by logical index here,
 * except where a visual position is asked for.
 */
#include "TolvanUI/views/grid/GridHeaderView.h"

#include <cmath>
#include <cstdlib>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "TolvanUI/models/grid/GridTableModel.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridFonts.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(30);
    setMaximumSectionSize(2000);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(GridFonts::shared().headerHeight());
    connect(this, &QHeaderView::sectionMoved, this, &GridHeaderView::keepRowNumbersFirst);
    connect(this, &QHeaderView::sectionClicked, this, &GridHeaderView::columnClicked);
}

void GridHeaderView::setSortMark(std::optional<int> logical, bool descending) {
    if (sortColumn_ == logical && sortDescending_ == descending) return;
    sortColumn_ = logical;
    sortDescending_ = descending;
    viewport()->update();
}

// A move from visual 3 to 0 is undone by moveSection(0, 3). That call would emit sectionMoved and
// re-enter this slot, again with a 0 among the positions, and the two moves would undo each other
// without end; blocking signals prevents it.
void GridHeaderView::keepRowNumbersFirst(int logical, int oldVisual, int newVisual) {
    (void)logical;
    if (oldVisual != 0 && newVisual != 0) return;
    // The row-number column stays first: undo a move from or onto position 0.
    const bool blocked = blockSignals(true);
    moveSection(newVisual, oldVisual);
    blockSignals(blocked);
}

void GridHeaderView::paintEvent(QPaintEvent* event) {
    // All of the header is drawn here, the empty area past the last column included.
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, Palette::color(PaletteRole::Panel, Palette::isDark(this)));
    if (count() == 0) return;
    int first = visualIndexAt(dirty.left());
    int last = visualIndexAt(dirty.right());
    // visualIndexAt gives -1 where there is no section. With sections ending at x = 500 and a
    // dirty area from 400 to 800, last becomes the final section.
    if (first < 0) first = 0;
    if (last < 0) last = count() - 1;
    for (int visual = first; visual <= last; ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical)) continue;
        drawSection(painter, QRect(sectionViewportPosition(logical), 0, sectionSize(logical), height()), logical);
    }
}

// QHeaderView calls this for a single section, such as the image shown while a section is dragged,
// so that image matches the header.
void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    drawSection(*painter, rect, logicalIndex);
}

void GridHeaderView::drawSection(QPainter& painter, const QRect& rect, int logical) const {
    const bool dark = Palette::isDark(this);
    const QRectF frame(rect);
    painter.fillRect(frame, Palette::color(PaletteRole::Panel, dark));
    painter.fillRect(QRectF(frame.left(), frame.bottom() + 1 - 1, frame.width(), 1),
                     Palette::color(PaletteRole::Line, dark));
    painter.fillRect(QRectF(frame.right() + 1 - 1, frame.top(), 1, frame.height()),
                     Palette::color(PaletteRole::FaintLine, dark));
    const QAbstractItemModel* source = model();
    if (!source) return;
    const QVariant align = source->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole);
    const bool right = align.isValid() && (align.value<Qt::Alignment>() & Qt::AlignRight);

    // An empty sortColumn_ equals no index, so no mark is drawn then. The mark comes before the
    // title check, so a section without a title can still show it.
    if (sortColumn_ == logical) {
        QFont mark = font();
        mark.setPixelSize(7);
        painter.setFont(mark);
        painter.setPen(Palette::color(PaletteRole::Accent, dark));
        const QString glyph = sortDescending_ ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2");
        const double x = right ? frame.left() + 4 : frame.right() + 1 - 14;
        painter.drawText(QRectF(x, frame.top() + 4, 10, 10), Qt::AlignLeft | Qt::AlignTop, glyph);
    }

    const QString title = source->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    if (title.isEmpty()) return;
    const QString second = source->headerData(logical, Qt::Horizontal, GridTableModel::kSecondLineRole).toString();
    const GridFonts& fonts = GridFonts::shared();
    const QColor color = Palette::color(PaletteRole::Secondary, dark);
    const double x = frame.left() + 8;
    // The text keeps 8 pixels free on both sides. In a section 120 wide starting at 0, 104 remain,
    // and a right-aligned text 40 wide starts at 8 + 104 - 40 = 72 and ends at 112.
    const double width = frame.width() - 16;
    if (width <= 0) return;
    painter.setPen(color);
    const auto line = [&](const GridFonts::Face& face, const QString& text, double top) {
        const QString fitted = GridFonts::fitted(face, text, width);
        if (fitted.isEmpty()) return;
        const double advance = right ? face.metrics.horizontalAdvance(fitted) : 0;
        painter.setFont(face.font);
        painter.drawText(QPointF(right ? x + width - advance : x, top + face.ascent), fitted);
    };
    const double nameTop = frame.top() + 3;
    line(fonts.headerName(), title, nameTop);
    // Rounding the name's line height up keeps the type line below it: a height of 15.2 moves the
    // second line down by 16. An empty second line draws nothing.
    line(fonts.headerType(), second, nameTop + std::ceil(fonts.headerName().lineHeight));
}

int GridHeaderView::frozenSectionAt(int x) const {
    const auto* table = qobject_cast<const GridTableView*>(parentWidget());
    if (!table) return -1;
    const int frozen = table->frozenOverlayWidth();
    if (frozen <= 0 || x < 0 || x >= frozen) return -1;
    // logicalIndexAt adds the scroll offset, so subtracting it first finds the section at its
    // unscrolled place. With an offset of 300 and x = 100 it is asked for -200 and looks at
    // content position 100.
    return logicalIndexAt(x - offset());
}

void GridHeaderView::mousePressEvent(QMouseEvent* event) {
    // Cleared on every press, so a press whose release never arrived cannot affect this one.
    frozenPress_ = -1;
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton) {
        const int frozen = frozenSectionAt(x);
        if (frozen >= 0) {
            // The overlay's sections are not where the header has them: no drag or resize there.
            frozenPress_ = frozen;
            event->accept();
            return;
        }
        // The row-number column is never dragged.
        const int visual = visualIndexAt(x);
        const int logical = logicalIndexAt(x);
        if (visual == 0 && logical >= 0) {
            const int edge = sectionViewportPosition(logical) + sectionSize(logical);
            // Within 4 pixels of its right edge the press goes on to QHeaderView, so the column
            // can still be resized. For a column from 0 to 50, x = 30 is kept here and x = 47 is
            // passed on.
            if (std::abs(x - edge) > 4) {
                frozenPress_ = logical;
                event->accept();
                return;
            }
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent* event) {
    // QHeaderView never saw this press, so it must not see the moves that follow either.
    if (frozenPress_ >= 0) {
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    if (frozenPress_ >= 0) {
        const int x = event->position().toPoint().x();
        // The overlay is asked first because it covers the scrolled sections. Releasing over
        // another section than the pressed one cancels the click, and the press is cleared before
        // the signal so that no slot finds it pending.
        const int over = frozenSectionAt(x) >= 0 ? frozenSectionAt(x) : logicalIndexAt(x);
        const int pressed = frozenPress_;
        frozenPress_ = -1;
        if (over == pressed) Q_EMIT columnClicked(pressed);
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeaderView::contextMenuEvent(QContextMenuEvent* event) {
    if (!coordinator_) return;
    const int x = event->pos().x();
    const int frozen = frozenSectionAt(x);
    const int logical = frozen >= 0 ? frozen : logicalIndexAt(x);
    if (logical < 0) return;
    // The request carries the visual position, not the logical index, so it is right for moved
    // columns too.
    Q_EMIT coordinator_->view().headerMenuRequested(visualIndex(logical), event->globalPos());
    event->accept();
}

}  // namespace tolvan::ui
