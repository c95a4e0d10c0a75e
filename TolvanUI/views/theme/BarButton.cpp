/*
 * Paints a flat text button on top of QAbstractButton, which supplies the clicking and the pressed
 * state. Hover is tracked here in hovered_, and each change asks for a repaint. The shortcut goes
 * only into the tool tip and the accessible description; no key is bound here.
 */
#include "TolvanUI/views/theme/BarButton.h"

#include <QPainter>

#include "TolvanUI/models/theme/HelpText.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

BarButton::BarButton(const QString& title, std::optional<QString> shortcut, bool prominent, std::optional<QString> help,
                     QWidget* parent)
    : QAbstractButton(parent), title_(title), prominent_(prominent) {
    // The title is shown as given: "&" is doubled so it marks no mnemonic.
    setText(QString(title).replace(u'&', QStringLiteral("&&")));
    QFont small = font();
    small.setPixelSize(11);
    if (prominent) small.setWeight(QFont::DemiBold);
    setFont(small);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab can reach the button, but a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(HelpText::barButtonToolTip(title, shortcut, help));
    setAccessibleName(title);
    setAccessibleDescription(HelpText::barButtonHint(help, shortcut));
}

// Measures title_ and not text(), whose doubled "&" would make the button too wide. A 60 px title
// gives 80 by 20.
QSize BarButton::sizeHint() const { return {QFontMetrics(font()).horizontalAdvance(title_) + 20, kHeight}; }

void BarButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BarButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    // Set before any drawing, so fill and title fade together.
    if (!isEnabled()) painter.setOpacity(0.45);
    painter.setPen(Qt::NoPen);
    if (prominent_) {
        // Pressed is tested before hovered, because a button held down by the mouse is usually
        // hovered too.
        QColor fill = Palette::color(PaletteRole::AccentFill, dark);
        if (isDown()) fill = fill.darker(112);
        else if (hovered_) fill = fill.lighter(106);
        painter.setBrush(fill);
    } else {
        const double wash = isDown() ? 0.16 : hovered_ ? 0.12 : 0.07;
        painter.setBrush(Palette::withOpacity(Palette::color(PaletteRole::Ink, dark), wash));
    }
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    painter.setPen(Palette::color(prominent_ ? PaletteRole::OnAccentFill : PaletteRole::Ink, dark));
    // Draws the raw title; without a mnemonic flag drawText shows "&" as it is.
    painter.drawText(rect(), Qt::AlignCenter, title_);
}

}  // namespace tolvan::ui
