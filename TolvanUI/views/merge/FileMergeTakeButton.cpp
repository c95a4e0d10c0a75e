/*
 * Draws a text-only button that gains a check mark, a heavier font and another colour when
 * selected. Measuring and painting share one font and the same mark sizes, so they have to change
 * together.
 */
#include "TolvanUI/views/merge/FileMergeTakeButton.h"

#include <QPainter>

#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kTakeButtonMark = 9;
constexpr int kTakeButtonGap = 3;

}  // namespace

FileMergeTakeButton::FileMergeTakeButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void FileMergeTakeButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    // The mark and heavier title need more width, so the layout must ask for the size again;
    // update() alone would only repaint.
    updateGeometry();
    update();
}

QFont FileMergeTakeButton::titleFont() const {
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    return f;
}

QSize FileMergeTakeButton::sizeHint() const {
    const int title = QFontMetrics(titleFont()).horizontalAdvance(text());
    // One pixel is kept free at each side: a title 40 px wide asks for 42, or 40 + 9 + 3 + 2 = 54
    // when selected.
    return {title + (selected_ ? kTakeButtonMark + kTakeButtonGap : 0) + 2, 18};
}

void FileMergeTakeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    QColor colour = Palette::color(selected_ ? PaletteRole::Green : PaletteRole::Accent, dark);
    if (isDown()) colour = colour.darker(120);
    int x = 1;
    if (selected_) {
        const QRectF mark(x, (height() - kTakeButtonMark) / 2.0, kTakeButtonMark, kTakeButtonMark);
        IconSet::paint(painter, mark, QStringLiteral("checkmark"), colour);
        // With the mark drawn the title starts at 1 + 9 + 3 = 13.
        x += kTakeButtonMark + kTakeButtonGap;
    }
    painter.setFont(titleFont());
    painter.setPen(colour);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace tolvan::ui
