#include "TolvanUI/views/deck/CellResizeHandle.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/models/cards/WorkspaceCard.h"

namespace tolvan::ui {

CellResizeHandle::CellResizeHandle(WorkspaceCard& card, HeightRange range, QWidget* parent)
    : QWidget(parent), card_(card), range_(range) {
    setCursor(Qt::SizeVerCursor);
    setToolTip(QStringLiteral("Drag to resize. Double-click resets the height."));
    setAttribute(Qt::WA_Hover);
}

void CellResizeHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(hovered_ || dragStart_ ? 0.7 : 0.25);
    const QRectF capsule(width() / 2.0 - 17, height() / 2.0 - 2, 34, 4);
    QPainterPath path;
    path.addRoundedRect(capsule, 2, 2);
    painter.fillPath(path, colour);
}

void CellResizeHandle::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void CellResizeHandle::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void CellResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressY_ = event->globalPosition().y();
    event->accept();
}

void CellResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const double distance = event->globalPosition().y() - pressY_;
    if (!dragStart_) {
        if (std::abs(distance) < 1) return;  // a drag starts after one pixel
        dragStart_ = shownHeight_;
        update();
    }
    card_.setHeight(CardCellRules::draggedHeight(*dragStart_, distance, range_));
}

void CellResizeHandle::mouseReleaseEvent(QMouseEvent*) {
    dragStart_.reset();
    update();
}

void CellResizeHandle::mouseDoubleClickEvent(QMouseEvent*) {
    dragStart_.reset();
    card_.setHeight(std::nullopt);
}

}  // namespace tolvan::ui
