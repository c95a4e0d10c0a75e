/*
 * Paints a button in one of four looks on top of QAbstractButton, which supplies the press and
 * click handling. What is drawn depends on the base class's enabled and down flags, the hover flag
 * kept by the enter and leave events, and the look, tint and chevron set by callers. sizeHint and
 * paintEvent use matching paddings, so a change to one needs the same change in the other.
 */
#include "TolvanUI/views/design/buttons/PartButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {
namespace {

// A doubled ampersand stands for a literal one, as in Qt's own button texts: R&&D is shown as R&D.
// A single one is left as it is.
QString shownText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return out;
}

}  // namespace

PartButton::PartButton(const QString& text, Look look, QWidget* parent) : QAbstractButton(parent), look_(look) {
    setText(text);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PartButton::PartButton(const QIcon& icon, const QString& help, QWidget* parent)
    : PartButton(QString(), Look::Icon, parent) {
    setIcon(icon);
    setToolTip(help);
    // The button has no text, so the help also serves as its name for assistive tools.
    setAccessibleName(help);
}

void PartButton::setLook(Look look) {
    look_ = look;
    updateGeometry();
    update();
}

void PartButton::setTint(const std::optional<QColor>& tint) {
    tint_ = tint;
    update();
}

void PartButton::setChevron(bool on) {
    chevron_ = on;
    updateGeometry();
    update();
}

QSize PartButton::sizeHint() const {
    if (look_ == Look::Icon) return {20, 20};
    const QFont font = PartPaint::font(11, QFont::Medium);
    // Eight pixels of padding on each side, with 12 more for a chevron: text 40 wide makes 56, or
    // 68 with the chevron.
    int width = QFontMetrics(font).horizontalAdvance(shownText(text())) + 16;
    if (!icon().isNull()) width += 16;
    if (chevron_) width += 4 + 8;
    return {width, 20};
}

void PartButton::enterEvent(QEnterEvent*) {
    hovering_ = isEnabled();
    update();
}

void PartButton::leaveEvent(QEvent*) {
    hovering_ = false;
    update();
}

bool PartButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void PartButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = PartTone::isDark(this);
    const QRectF area = rect();
    const QColor textColor = PartTone::color(PartTone::Text, dark);
    const bool pressed = isDown();
    painter.setOpacity(isEnabled() ? 1.0 : (look_ == Look::Icon ? 0.4 : 0.45));

    QColor fill(Qt::transparent);
    QColor ink = textColor;
    switch (look_) {
        case Look::Primary: {
            const QColor base = PartTone::color(PartTone::PrimaryFill, dark);
            // Pressed wins over hovered, so a button held down shows 0.8 and not 0.9.
            fill = PartTone::faded(base, pressed ? 0.8 : (hovering_ ? 0.9 : 1.0));
            ink = PartTone::color(PartTone::OnPrimary, dark);
            break;
        }
        case Look::Neutral: fill = PartTone::faded(textColor, pressed ? 0.16 : (hovering_ ? 0.12 : 0.07)); break;
        case Look::Quiet:
            if (pressed || hovering_) fill = PartTone::faded(textColor, pressed ? 0.16 : 0.12);
            ink = hovering_ ? textColor : PartTone::color(PartTone::Muted, dark);
            break;
        case Look::Icon:
            if (pressed || hovering_) fill = PartTone::color(PartTone::Hover, dark);
            ink = tint_ ? *tint_ : (hovering_ ? textColor : PartTone::color(PartTone::Muted, dark));
            break;
    }
    // Quiet and Icon buttons at rest still have the transparent fill here, for which fillRounded
    // returns at once.
    PartPaint::fillRounded(painter, area, PartPaint::kRadius, fill);

    if (look_ == Look::Icon) {
        const QPixmap pixmap = icon().pixmap(14, 14);
        // An icon without a picture leaves nothing to tint; a painter on an
        // empty pixmap would only complain.
        if (pixmap.isNull()) return;
        QPixmap tinted(pixmap.size());
        // The copy has as many device pixels as the source; giving it the same ratio makes it draw
        // at the same logical size on high-density screens.
        tinted.setDevicePixelRatio(pixmap.devicePixelRatio());
        tinted.fill(Qt::transparent);
        QPainter tintPainter(&tinted);
        tintPainter.drawPixmap(0, 0, pixmap);
        // SourceIn keeps the alpha already there and replaces the colour, so the flood of ink
        // shows only in the icon's shape.
        tintPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tintPainter.fillRect(tinted.rect(), ink);
        tintPainter.end();
        painter.drawPixmap(QPointF((width() - 14) / 2.0, (height() - 14) / 2.0), tinted);
        return;
    }
    painter.setFont(PartPaint::font(11, QFont::Medium));
    painter.setPen(ink);
    QRectF label = area.adjusted(8, 0, -8, 0);
    // Keeps the text clear of the chevron: at width 68 the label runs from 8 to 48 and the chevron
    // is centred at 56.
    if (chevron_) label.setRight(label.right() - 12);
    painter.drawText(label, Qt::AlignCenter, shownText(text()));
    if (chevron_) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PartTone::color(PartTone::Muted, dark), 1.3));
        const QPointF c(area.right() - 12, area.center().y());
        painter.drawPolyline(QPolygonF({c + QPointF(-3, -1.5), c + QPointF(0, 1.5), c + QPointF(3, -1.5)}));
    }
}

}  // namespace tolvan::ui
