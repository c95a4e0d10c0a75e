#include "TolvanUI/views/deck/CellResizeHandle.h"

#include <cmath>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"

namespace tolvan::ui {
namespace {

// What a person aims a click at: buttons, fields, scroll bars and the
// segmented groups that draw their own segments. Content areas (grids,
// editors, lists) are left out: their bottom edge is where a card is
// resized from.
bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const ButtonGroup*>(widget) || qobject_cast<const PartSwitcher*>(widget);
}

// The part of `widget` a person sees in `host`'s coordinates: its rectangle
// cut by every parent's, so a button scrolled out of its area counts for
// nothing.
QRect shownPart(const QWidget* widget, const QWidget* host) {
    QRect shown(widget->mapTo(host, QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != host; up = up->parentWidget())
        shown &= QRect(up->mapTo(host, QPoint(0, 0)), up->size());
    return shown;
}

}  // namespace

CellResizeHandle::CellResizeHandle(WorkspaceCard& card, HeightRange range, QWidget* parent)
    : QWidget(parent), card_(card), range_(range) {
    setCursor(Qt::SizeVerCursor);
    setToolTip(QStringLiteral("Drag to resize. Double-click resets the height."));
    setAttribute(Qt::WA_Hover);
}

void CellResizeHandle::leaveControlsTheirPixels() {
    QWidget* host = parentWidget();
    if (!host) return;
    const QRect strip = geometry();
    QRegion free(rect());
    for (const QWidget* widget : host->findChildren<QWidget*>()) {
        if (widget == this || !isControl(widget) || !widget->isVisible()) continue;
        const QRect shown = shownPart(widget, host) & strip;
        if (!shown.isEmpty()) free -= shown.translated(-strip.topLeft());
    }
    if (free == QRegion(rect())) {
        if (!mask().isEmpty()) clearMask();
    } else if (free != mask()) {
        setMask(free);
    }
}

bool CellResizeHandle::eventFilter(QObject* watched, QEvent* event) {
    // The window picks the widget under the pointer after its filters ran,
    // so the hit area is brought up to date just before.
    if (watched == routed_ && !dragStart_ && isVisible()) {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (rect().contains(mapFromGlobal(mouse->globalPosition()).toPoint())) leaveControlsTheirPixels();
                break;
            }
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CellResizeHandle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWindow* shownIn = window()->windowHandle();
    if (shownIn == routed_) return;
    if (routed_) routed_->removeEventFilter(this);
    routed_ = shownIn;
    if (routed_) routed_->installEventFilter(this);
    leaveControlsTheirPixels();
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
