/*
 * Shows a connection's write access in one of two ways, chosen once in the constructor. Read-only
 * access hosts a ReadOnlyBadge child, and readOnly_ being set then makes sizeHint defer to it and
 * paintEvent draw nothing; other access leaves readOnly_ null and paints the pill itself.
 */
#include "TolvanUI/views/theme/AccessBadge.h"

#include <QHBoxLayout>
#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ReadOnlyBadge.h"

namespace tolvan::ui {

AccessBadge::AccessBadge(DBAccess access, bool production, const std::optional<std::vector<std::string>>& serverAccess,
                         bool compact, const DBKind& kind, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (access == DBAccess::ReadOnly) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        readOnly_ = new ReadOnlyBadge(serverAccess, kind, this);
        row->addWidget(readOnly_);
        // Returning here leaves pill_ at its defaults and the height unfixed, so the child's size
        // decides.
        return;
    }
    pill_ = BadgeTexts::accessPill(access, production, serverAccess, compact);
    QFont pillFont = font();
    pillFont.setPixelSize(10);
    pillFont.setWeight(QFont::DemiBold);
    setFont(pillFont);
    setFixedHeight(kHeight);
    setToolTip(pill_.toolTip);
    setAccessibleName(pill_.accessibleName);
}

QSize AccessBadge::sizeHint() const {
    if (readOnly_) return readOnly_->sizeHint();
    // Adds 6 px on each side of the text: a 40 px text gives 52 by 16. It measures with the font
    // set in the constructor, the one paintEvent draws with.
    return {QFontMetrics(font()).horizontalAdvance(pill_.text) + 12, kHeight};
}

void AccessBadge::paintEvent(QPaintEvent*) {
    if (readOnly_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Palette::color(pill_.role, this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pill_.solid ? color : Palette::withOpacity(color, 0.15));
    // Half the height as radius makes the ends full half circles.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(pill_.solid ? QColor(Qt::white) : color);
    painter.drawText(rect(), Qt::AlignCenter, pill_.text);
}

}  // namespace tolvan::ui
