/*
 * Draws rounded fills, strokes and row backgrounds, and builds fonts for the controls. Panel,
 * field and row backgrounds all go through fillRounded, with colours looked up in PartTone by role
 * and look. Methods that change the painter's hints, pen or brush save and restore it, so the
 * caller's settings survive.
 */
#include "TolvanUI/views/design/PartPaint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

void PartPaint::fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    // Fully clear colours draw nothing, so a caller can pass one for a part that has no
    // background.
    if (color.alpha() == 0) return;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    painter.restore();
}

void PartPaint::strokeRoundedInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so moving the path in by half a pixel keeps the whole
    // stroke inside. The radius shrinks by the same half to follow the outer curve: 4 becomes 3.5.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.restore();
}

void PartPaint::rowHighlight(QPainter& painter, const QRectF& row, bool selected, bool hovered, double inset,
                             double outset, bool dark) {
    if (!selected && !hovered) return;
    // Inset 8 and outset 2 leave 6 free on each side; inset 0 and outset 4 give -4, which widens
    // the highlight by 4 each way.
    const double pad = inset - outset;
    const QColor fill = PartTone::color(selected ? PartTone::Selection : PartTone::Hover, dark);
    fillRounded(painter, row.adjusted(pad, 0, -pad, 0), 5, fill);
}

void PartPaint::floatingPanel(QPainter& painter, const QRectF& rect, bool dark) {
    const QRectF body = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, body, 9, PartTone::color(PartTone::Panel, dark));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(PartTone::color(PartTone::Hairline, dark), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 9, 9);
    painter.restore();
}

void PartPaint::fieldChrome(QPainter& painter, const QRectF& rect, bool invalid, bool dark) {
    fillRounded(painter, rect, kRadius, PartTone::color(PartTone::Field, dark));
    if (invalid) strokeRoundedInside(painter, rect, kRadius, PartTone::color(PartTone::Error, dark));
}

QFont PartPaint::font(double size, QFont::Weight weight, bool mono) {
    QFont font = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    font.setPointSizeF(EditorFont::pointSize(size));
    font.setWeight(weight);
    return font;
}

}  // namespace tolvan::ui
