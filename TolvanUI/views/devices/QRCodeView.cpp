/*
 * Turns a text into a QR matrix in setText() and draws it as black squares on a white card at each
 * paint. The matrix is optional: an empty text, or one that QRLayout gives no matrix for, leaves
 * it unset, and paintEvent() then draws a symbol with "No Code" instead.
 */
#include "TolvanUI/views/devices/QRCodeView.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/models/devices/QRLayout.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/theme/SymbolPainter.h"

namespace tolvan::ui {

QRCodeView::QRCodeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("qrCode"));
    setMinimumSize(64, 64);
}

void QRCodeView::setText(const QString& text) {
    // A text that gave no matrix is tried again when set again; an unchanged text with a matrix
    // needs no new work.
    if (text == text_ && (matrix_ || text.isEmpty())) return;
    text_ = text;
    matrix_ = text.isEmpty() ? std::nullopt : QRLayout::matrix(text);
    update();
}

void QRCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (!matrix_) {
        const bool dark = HostPalette::isDark(this);
        const QColor color = HostPalette::secondaryText(dark);
        // The symbol runs from 30 px above the centre to 2 px below, the text from 8 to 32 below,
        // so the pair sits about centred.
        const QRectF symbol(area.center().x() - 16, area.center().y() - 30, 32, 32);
        SymbolPainter::paint(painter, symbol, QStringLiteral("qrcode"), color);
        painter.setPen(color);
        painter.drawText(QRectF(area.left(), symbol.bottom() + 6, area.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("No Code"));
        return;
    }
    // The card: white whatever the theme, since cameras need dark on light.
    const qreal side = std::min(area.width(), area.height());
    // Whole logical pixels, so the modules inside stay on device pixels.
    const QRectF card(std::floor((area.width() - side) / 2), std::floor((area.height() - side) / 2), side, side);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, kCornerRadius, kCornerRadius);
    painter.fillPath(cardPath, Qt::white);

    const QRectF inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRLayout layout = QRLayout::place(inner.width(), inner.height(), devicePixelRatioF(), matrix_->size);
    QPainterPath modules;
    // With Qt's default odd-even fill, overlapping rectangles would leave holes; winding fill
    // keeps them black.
    modules.setFillRule(Qt::WindingFill);
    for (const QRectF& r : layout.darkRects(*matrix_)) modules.addRect(r.translated(inner.topLeft()));
    painter.fillPath(modules, Qt::black);
}

}  // namespace tolvan::ui
