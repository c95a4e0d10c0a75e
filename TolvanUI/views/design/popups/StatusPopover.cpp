/*
 * Shows a content widget in a rounded panel above its anchor and reports once when it goes away.
 * The owner creates it and calls place(), which sizes it before working out the position. Hiding
 * ends its life: hideEvent hands control to the close handler, unless disarm() emptied it.
 */
#include "TolvanUI/views/design/popups/StatusPopover.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

StatusPopover::StatusPopover(QWidget* content, QWidget* anchor, std::function<void()> closed)
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint),
      content_(content),
      anchor_(anchor),
      closed_(std::move(closed)) {
    // Closing deletes the object, so it has to be created with new and not be used after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // Pointer routing treats the popover as belonging to no card.
    setProperty("noCard", true);
    if (anchor) {
        setPalette(anchor->palette());
        setFont(anchor->window()->font());
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(content_);
}

void StatusPopover::place() {
    adjustSize();
    if (!anchor_) return;
    const QPoint top = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, 0));
    // An anchor 40 px wide and a popover 200 px wide put the left edge 80 px left of the anchor's,
    // with 4 px between them vertically.
    QPoint at(top.x() - width() / 2, top.y() - height() - 4);
    if (const QScreen* screen = anchor_->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. A popover wider than the screen starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::max(at.y(), area.top()));
    }
    move(at);
}

void StatusPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Emptied before the call, so a handler that hides the popover again does not run twice.
    if (auto closed = std::exchange(closed_, nullptr)) closed();
}

void StatusPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, Palette::color(PaletteRole::Panel, this));
    painter.setPen(QPen(Palette::color(PaletteRole::Line, this), 1));
    painter.drawPath(shape);
}

}  // namespace tolvan::ui
