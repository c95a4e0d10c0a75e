/*
 * Fills the dot in the look's colour and opacity, adds the ring on top when asked, and gives the
 * painter back with its state as it was.
 */
#include "TolvanUI/views/sidebar/ComposeDot.h"

#include <QPainter>

#include "TolvanUI/models/theme/ComposeLook.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

void ComposeDot::paint(QPainter& painter, const QRectF& frame, const ComposeLook& look, const QWidget* widget) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::withOpacity(Palette::color(look.dot.role, widget), look.dot.opacity));
    painter.drawEllipse(frame);
    if (look.ring) {
        painter.setPen(QPen(Palette::color(PaletteRole::Secondary, widget), 1));
        painter.setBrush(Qt::NoBrush);
        // A 1 px pen straddles its path, so the half-pixel inset keeps the ring inside the frame:
        // 7 px wide, its path is 6.
        painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

}  // namespace tolvan::ui
