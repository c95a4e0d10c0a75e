#pragma once
// The shared drawing of the design-system parts: rounded shapes, the state
// washes of controls, the row highlight behind list rows and the chrome of a
// field row. Free functions over a painter; GUI thread only.

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;
class QWidget;

namespace tolvan::ui {

class PartPaint {
public:
    static constexpr double kControlHeight = 20;
    static constexpr double kSmallHeight = 16;  // pills and key caps
    static constexpr double kRadius = 4;

    static void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color);
    // A 1-pixel stroke lying wholly inside the rounded rectangle.
    static void strokeRoundedInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color);
    // Behind a row: selection wins over hover; inset - outset pads it left
    // and right, so a negative amount reaches past the row.
    static void rowHighlight(QPainter& painter, const QRectF& row, bool selected, bool hovered, double inset,
                             double outset, bool dark);
    static void fieldChrome(QPainter& painter, const QRectF& rect, bool invalid, bool dark);
    // A floating panel's body: the panel fill with a hairline edge, 9 px round.
    static void floatingPanel(QPainter& painter, const QRectF& rect, bool dark);
    // The system font at a size in points as drawn here (13 means 13 pixels).
    static QFont font(double size, QFont::Weight weight = QFont::Normal, bool mono = false);
};

}  // namespace tolvan::ui
