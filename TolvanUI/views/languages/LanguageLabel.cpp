#include "TolvanUI/views/languages/LanguageLabel.h"

#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

LanguageLabel::LanguageLabel(double size, QFont::Weight weight, PaletteRole role, Fit fit, QWidget* parent)
    : QLabel(parent), role_(role), fit_(fit) {
    setTextFormat(Qt::PlainText);
    setFont(PartPaint::font(size, weight));
    setWordWrap(fit == Fit::Wrap);
    if (fit == Fit::Cut) setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (fit == Fit::Whole) setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void LanguageLabel::setRole(PaletteRole role) {
    if (role_ == role) return;
    role_ = role;
    update();
}

QSize LanguageLabel::minimumSizeHint() const {
    if (fit_ == Fit::Cut) return {0, fontMetrics().height()};
    return QLabel::minimumSizeHint();
}

void LanguageLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Palette::color(role_, this));
    if (fit_ == Fit::Wrap) {
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
        return;
    }
    const QString shown = fit_ == Fit::Cut ? fontMetrics().elidedText(text(), Qt::ElideRight, width()) : text();
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace tolvan::ui
