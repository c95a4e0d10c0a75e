/*
 * Shows an access label, followed by an amber mark when the look says privileged, on a faint
 * rounded fill. The look is worked out once in the constructor; sizeHint() and paintEvent() both
 * read it and must agree on font, padding and text widths.
 */
#include "TolvanUI/views/theme/ReadOnlyBadge.h"

#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {
const QString kPrivilegedMark = QStringLiteral("SU");
}

ReadOnlyBadge::ReadOnlyBadge(const std::optional<std::vector<std::string>>& serverAccess, const DBKind& kind,
                             QWidget* parent)
    : QWidget(parent), look_(BadgeTexts::readOnly(serverAccess, kind)) {
    QFont badge = font();
    badge.setPixelSize(10);
    badge.setWeight(QFont::DemiBold);
    setFont(badge);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(look_.toolTip);
    setAccessibleName(look_.accessibleName);
}

QSize ReadOnlyBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(look_.label);
    if (look_.privileged) width += metrics.horizontalAdvance(kPrivilegedMark);
    // The 10 px are the 5 px that paintEvent() leaves at each side. A 30 px label with a 14 px
    // mark gives 54.
    return {width + 10, kHeight};
}

void ReadOnlyBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::withOpacity(Palette::color(PaletteRole::Ink, dark), 0.07));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    const QRect text = rect().adjusted(5, 0, -5, 0);
    painter.setPen(Palette::color(PaletteRole::Secondary, dark));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, look_.label);
    if (look_.privileged) {
        // The mark starts where the label's advance ends, the same sum that sizeHint() uses; an
        // extra gap here would need the same width there.
        const int offset = QFontMetrics(font()).horizontalAdvance(look_.label);
        painter.setPen(Palette::color(PaletteRole::Amber, dark));
        painter.drawText(text.adjusted(offset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, kPrivilegedMark);
    }
}

}  // namespace tolvan::ui
