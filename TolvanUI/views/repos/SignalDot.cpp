/*
 * Fills a circle in the accent colour; the widget paints itself through the same static paint()
 * that a row view can call with its own painter, so both dots look alike.
 */
#include "TolvanUI/views/repos/SignalDot.h"

#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

SignalDot::SignalDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSize, kSize);
    setAccessibleName(QStringLiteral("Signal not seen"));
}

void SignalDot::paint(QPainter& painter, const QRectF& frame, const QWidget* widget) {
    // The painter may be a row's in mid-drawing, so its pen, brush and hints are put back
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(PaletteRole::Accent, widget));
    const QPointF c = frame.center();
    painter.drawEllipse(QRectF(c.x() - kSize / 2.0, c.y() - kSize / 2.0, kSize, kSize));
    painter.restore();
}

void SignalDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), this);
}

}  // namespace tolvan::ui
