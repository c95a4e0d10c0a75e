/*
 * Paints a row of text buttons inside a single widget and runs the action of the one clicked. The
 * items are not widgets: itemRect lays them out from their text widths, and painting, hover,
 * clicks and tooltips all rely on those rectangles, the mouse side by way of indexAt. The hovered
 * index is the only state that changes after construction.
 */
#include "TolvanUI/views/design/buttons/ButtonGroup.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

ButtonGroup::ButtonGroup(std::vector<Item> items, QWidget* parent) : QWidget(parent), items_(std::move(items)) {
    setMouseTracking(true);
    setFixedHeight(20);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double ButtonGroup::itemWidth(int index) const {
    return QFontMetricsF(PartPaint::font(11, QFont::Medium))
               .horizontalAdvance(items_[static_cast<std::size_t>(index)].title) +
           16;
}

// Adds up the widths before the item plus one pixel for each gap: with widths 40 and 30, the
// second item runs from 41 to 71. The index must be valid, as itemWidth does not check it.
QRectF ButtonGroup::itemRect(int index) const {
    double x = 0;
    for (int i = 0; i < index; ++i) x += itemWidth(i) + 1;
    return QRectF(x, 0, itemWidth(index), 20);
}

QSize ButtonGroup::sizeHint() const {
    if (items_.empty()) return {0, 20};
    const QRectF last = itemRect(static_cast<int>(items_.size()) - 1);
    return {static_cast<int>(std::ceil(last.right())), 20};
}

int ButtonGroup::indexAt(const QPointF& pos) const {
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (itemRect(i).contains(pos)) return i;
    // The position is in a gap or outside the items.
    return -1;
}

void ButtonGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // This clip alone rounds the bar's outer corners; the items are filled as plain rectangles.
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(sizeHint())), PartPaint::kRadius, PartPaint::kRadius);
    painter.setClipPath(clip);
    const bool dark = PartTone::isDark(this);
    const QColor text = PartTone::color(PartTone::Text, dark);
    painter.setFont(PartPaint::font(11, QFont::Medium));
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const Item& item = items_[static_cast<std::size_t>(i)];
        painter.setOpacity(item.disabled ? 0.45 : 1.0);
        const QRectF r = itemRect(i);
        painter.fillRect(r, PartTone::faded(text, hovered_ == i ? 0.12 : 0.07));
        painter.setPen(text);
        painter.drawText(r, Qt::AlignCenter, item.title);
    }
}

void ButtonGroup::mouseMoveEvent(QMouseEvent* event) {
    int at = indexAt(event->position());
    // A disabled item counts as no item, so moving onto it clears the highlight.
    if (at >= 0 && items_[static_cast<std::size_t>(at)].disabled) at = -1;
    if (at == hovered_) return;
    hovered_ = at;
    update();
}

void ButtonGroup::leaveEvent(QEvent*) {
    hovered_ = -1;
    update();
}

void ButtonGroup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int at = indexAt(event->position());
    if (at < 0) return;
    const Item& item = items_[static_cast<std::size_t>(at)];
    if (!item.disabled && item.action) item.action();
}

bool ButtonGroup::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int at = indexAt(help->pos());
        // Disabled items show their help too. Escaping keeps markup in the text from being
        // applied.
        if (at >= 0 && !items_[static_cast<std::size_t>(at)].help.isEmpty())
            QToolTip::showText(help->globalPos(), items_[static_cast<std::size_t>(at)].help.toHtmlEscaped(), this);
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace tolvan::ui
