/*
 * Recolours Fusion's outlines in two ways. Menu panels, menu frames and separators are drawn here
 * in place of the base style; check boxes, radio buttons, line edits and plain frames are drawn by
 * the base first and then stroked over. The second way works only while the geometry here matches
 * the base style's, or both outlines would show.
 */
#include "TolvanUI/views/theme/ThemeStyle.h"

#include <functional>

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace tolvan::ui {
namespace {

// Needs both flags, so focus gained by a mouse click alone does not count.
bool showsKeyboardFocus(const QStyleOption& option) {
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// Fusion strokes these at half-pixel offsets with antialiasing, which gives
// crisp one-pixel lines; the same geometry here covers its line exactly.
void strokeOver(QPainter* painter, const QColor& color, const std::function<void(QPainter&)>& draw) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(0.5, 0.5);
    painter->setPen(QPen(color, 1));
    painter->setBrush(Qt::NoBrush);
    draw(*painter);
    painter->restore();
}

}  // namespace

// The proxy takes ownership of the Fusion instance created here.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QColor ThemeStyle::edgeColor(const QPalette& palette) { return palette.color(QPalette::Mid); }

QColor ThemeStyle::menuBackground(const QPalette& palette) { return palette.color(QPalette::Base); }

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const QColor edge = edgeColor(option->palette);
    const QRect rect = option->rect;
    switch (element) {
        case PE_PanelMenu:
        case PE_FrameMenu:
            // The menu's own fill and a one-pixel edge; no bevel.
            painter->save();
            // Only the panel is filled; the frame element draws just the edge, so it cannot cover
            // what is already painted.
            if (element == PE_PanelMenu) painter->fillRect(rect, menuBackground(option->palette));
            painter->setPen(edge);
            painter->setBrush(Qt::NoBrush);
            // A one-pixel pen draws one pixel beyond a rectangle's width and height, so both are
            // cut by one to stay inside.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        default: break;
    }
    // The base draws first, because the strokes below must land on top of its outlines.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // A focus outline stays the style's highlight.
    if (showsKeyboardFocus(*option)) return;
    switch (element) {
        case PE_IndicatorCheckBox:
            strokeOver(painter, edge, [&](QPainter& p) { p.drawRect(rect.adjusted(0, 0, -1, -1)); });
            break;
        case PE_IndicatorRadioButton: {
            // QRect::center rounds down: a 14 wide rect at 0 gives 6, and the shift makes it 7,
            // the true middle. strokeOver is not used here, as its half-pixel offset would move
            // the circle.
            const QPointF centre = rect.center() + QPoint(1, 1);
            // An even width is first raised to odd: 14 gives 15 / 2 - 1 = 6.5, and 13 gives 5.5.
            const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(edge, 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(centre, radius, radius);
            painter->restore();
            break;
        }
        case PE_FrameLineEdit:
            // A line edit keeps the base style's focus outline however it got the focus, including
            // by mouse, which the keyboard test above lets through.
            if (option->state & State_HasFocus) break;
            strokeOver(painter, edge, [&](QPainter& p) { p.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2, 2); });
            break;
        case PE_Frame:
            // A combo box's list is drawn as a menu panel, above.
            if (widget && widget->inherits("QComboBoxPrivateContainer")) break;
            painter->save();
            painter->setPen(edge);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            painter->restore();
            break;
        default: break;
    }
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    // The cast yields null when the option is not a menu item, and such calls go to the base
    // style.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A separator: its title, if it has one, then a line in the edge colour
    // across the rest of the row.
    const int margin = 5;
    int titleWidth = 0;
    painter->save();
    if (!item->text.isEmpty()) {
        painter->setFont(item->font);
        drawItemText(painter, item->rect.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     item->palette, item->state & State_Enabled, item->text, QPalette::Text);
        // Includes the margin, so a gap parts title and line. With a row from 0 to 199 and a 40
        // wide title this is 45, and the line runs from 50 to 194; right to left, it runs from 5
        // to 149.
        titleWidth = item->fontMetrics.horizontalAdvance(item->text) + margin;
    }
    const bool reverse = item->direction == Qt::RightToLeft;
    const int y = item->rect.center().y();
    painter->setPen(edgeColor(item->palette));
    painter->drawLine(item->rect.left() + margin + (reverse ? 0 : titleWidth), y,
                      item->rect.right() - margin - (reverse ? titleWidth : 0), y);
    painter->restore();
}

}  // namespace tolvan::ui
