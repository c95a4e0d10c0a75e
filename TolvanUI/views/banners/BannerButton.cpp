/*
 * Shows a title as a flat text button, doubling its ampersands so that QPushButton reads no
 * shortcut from them and undoing that to measure and paint.
 */
#include "TolvanUI/views/banners/BannerButton.h"

#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

BannerButton::BannerButton(const QString& title, QWidget* parent)
    : QPushButton(QString(title).replace(u'&', QStringLiteral("&&")), parent) {
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size is taken once, from the title given here; a caller that sets another text must fix
    // the width again.
    setFixedSize(
        QFontMetrics(bold).horizontalAdvance(QString(text()).replace(QStringLiteral("&&"), QStringLiteral("&"))) + 4,
        QFontMetrics(bold).height() + 4);
}

void BannerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = Palette::color(PaletteRole::Accent, this);
    if (isDown()) color = color.darker(120);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, QString(text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

}  // namespace tolvan::ui
