/*
 * Draws a symbol, a text and an optional trailing symbol from left to right as its Look describes.
 * sizeHint() and paintEvent() add up the same constants, so a change to the layout has to be made
 * in both.
 */
#include "TolvanUI/views/diff/FileDiffPaneButton.h"

#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/diff/DiffCardViewSymbols.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kFileDiffPaneSymbol = 12;
constexpr int kFileDiffPaneTrailing = 8;
constexpr int kFileDiffPaneGap = 4;
constexpr int kFileDiffPanePadding = 5;
constexpr int kFileDiffPaneChipHeight = 18;

}  // namespace

// The accessible name is set here and does not follow a later setText(): a button made as "Blame"
// keeps that name while its text reads "Blaming…".
FileDiffPaneButton::FileDiffPaneButton(const QString& text, Look look, const QString& help, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)) {
    setText(text);
    setFont(PartPaint::font(11));
    setToolTip(help.toHtmlEscaped());
    setAccessibleName(text);
    setAccessibleDescription(help);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// An equal look returns early, so callers may set it on each refresh. A trailing symbol or chip
// changes the size hint, hence updateGeometry().
void FileDiffPaneButton::setLook(Look look) {
    if (look_ == look) return;
    look_ = std::move(look);
    updateGeometry();
    update();
}

// For a text 40 px wide: 12 + 4 + 40 = 56, with a trailing symbol 68, and on a chip 78.
QSize FileDiffPaneButton::sizeHint() const {
    int width = kFileDiffPaneSymbol + kFileDiffPaneGap + fontMetrics().horizontalAdvance(text());
    if (look_.trailing) width += kFileDiffPaneGap + kFileDiffPaneTrailing;
    if (look_.chip) width += 2 * kFileDiffPanePadding;
    return {width, look_.chip ? kFileDiffPaneChipHeight : std::max(kFileDiffPaneSymbol, fontMetrics().height())};
}

void FileDiffPaneButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (look_.chip) {
        const QColor fill = Palette::color(PaletteRole::SubtleFill, this);
        PartPaint::fillRounded(painter, box, PartPaint::kRadius, isDown() ? fill.darker(110) : fill);
    }
    // On that 78 px chip the symbol starts at 5, the text at 21 and the trailing symbol at 65,
    // which leaves 5 px on the right.
    qreal x = look_.chip ? kFileDiffPanePadding : 0;
    const qreal middle = box.center().y();
    DiffCardViewSymbols::paint(painter,
                               QRectF(x, middle - kFileDiffPaneSymbol / 2.0, kFileDiffPaneSymbol, kFileDiffPaneSymbol),
                               look_.symbol, Palette::color(look_.symbolRole, this));
    x += kFileDiffPaneSymbol + kFileDiffPaneGap;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    painter.setPen(Palette::color(look_.textRole, this));
    painter.setFont(font());
    // The extra pixel leaves room for rounding, so the last glyph is not clipped.
    painter.drawText(QRectF(x, 0, textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += textWidth + kFileDiffPaneGap;
    if (look_.trailing)
        DiffCardViewSymbols::paint(
            painter, QRectF(x, middle - kFileDiffPaneTrailing / 2.0, kFileDiffPaneTrailing, kFileDiffPaneTrailing),
            *look_.trailing, Palette::color(look_.textRole, this));
}

}  // namespace tolvan::ui
