/*
 * Shows wrapped plain text at a fixed width, with setLine() fixing the height and paintEvent
 * drawing the text itself in the role's current colour.
 */
#include "TolvanUI/views/design/popups/StatusPopoverText.h"

#include <algorithm>

#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

StatusPopoverText::StatusPopoverText(int pixels, QFont::Weight weight, PaletteRole role, int width, QWidget* parent)
    : QLabel(parent), role_(role), width_(width) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QFont own = font();
    own.setPixelSize(pixels);
    own.setWeight(weight);
    setFont(own);
    setFixedWidth(width_);
}

void StatusPopoverText::setLine(const QString& text) {
    setText(text);
    // The 10000 only leaves room to wrap downwards; the height used is that of the wrapped text.
    // The max keeps an empty text one line high.
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, width_, 10000), Qt::TextWordWrap, text);
    setFixedHeight(std::max(needed.height(), fontMetrics().height()));
}

void StatusPopoverText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Palette::color(role_, this));
    // Wraps with the same flag and font as the measurement in setLine(), so the lines drawn match
    // the height reserved.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
}

}  // namespace tolvan::ui
