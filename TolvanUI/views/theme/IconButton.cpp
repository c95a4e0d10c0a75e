/*
 * Paints one symbol over an optional rounded wash, choosing the wash from the pressed, hovered and
 * checked states at each repaint. The setters and the enter and leave handlers only change state
 * and request a repaint, so all colour choices stay in paintEvent().
 */
#include "TolvanUI/views/theme/IconButton.h"

#include <QPainter>

#include "TolvanUI/models/theme/HelpText.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

IconButton::IconButton(QString symbol, QString help, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)) {
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setHelp(help);
}

void IconButton::setSymbol(const QString& symbol) {
    if (symbol_ == symbol) return;
    symbol_ = symbol;
    update();
}

void IconButton::setHelp(const QString& help) {
    // One help string feeds the tool tip, the accessible name and the description, so the three
    // cannot drift apart.
    setToolTip(help);
    setAccessibleName(HelpText::iconButtonLabel(help));
    setAccessibleDescription(HelpText::helpHint(help));
}

void IconButton::setTint(std::optional<PaletteRole> tint) {
    if (tint_ == tint) return;
    tint_ = tint;
    update();
}

void IconButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    // Set before any drawing, so a disabled button dims its wash and its symbol alike.
    if (!isEnabled()) painter.setOpacity(0.45);
    // Pressed wins over hovered or checked, which share one strength; at 0 no wash is drawn.
    const double wash = isDown() ? 0.16 : (hovered_ || isChecked()) ? 0.12 : 0.0;
    if (wash > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::withOpacity(Palette::color(PaletteRole::Ink, dark), wash));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const QColor color = Palette::color(tint_.value_or(PaletteRole::Secondary), dark);
    // The 4 px inset leaves a 14 px box inside the 22 px button.
    paintSymbol(painter, QRectF(rect()).adjusted(4, 4, -4, -4), color);
}

void IconButton::paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) {
    IconSet::paint(painter, box, symbol_, color);
}

}  // namespace tolvan::ui
