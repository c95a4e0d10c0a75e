/*
 * Paints a filled circle across a fixed square, keeping the palette role instead of a colour so
 * that each repaint resolves it against the widget's current look.
 */
#include "TolvanUI/views/theme/EnvironmentDot.h"

#include <QPainter>

namespace tolvan::ui {

EnvironmentDot::EnvironmentDot(PaletteRole role, int diameter, QWidget* parent) : QWidget(parent), role_(role) {
    setFixedSize(diameter, diameter);
}

void EnvironmentDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(role_, this));
    painter.drawEllipse(QRectF(rect()));
}

}  // namespace tolvan::ui
