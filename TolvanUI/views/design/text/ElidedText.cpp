#include "TolvanUI/views/design/text/ElidedText.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QResizeEvent>

namespace tolvan::ui {

ElidedText::ElidedText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedText::setWhole(const QString& text) {
    if (text == whole_ && !text.isEmpty()) return;
    whole_ = text;
    updateGeometry();
    elide();
}

// The whole text's width rounded up: the ellipsis comes only where a row
// gives less than that.
QSize ElidedText::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(whole_))) + 1;
    return {width + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

// Room for the first letter and the ellipsis, so a cut text still says
// what it begins with.
QSize ElidedText::minimumSizeHint() const {
    const int least = fontMetrics().horizontalAdvance(whole_.left(1) + QChar(0x2026));
    return {std::min(least, sizeHint().width()), QLabel::minimumSizeHint().height()};
}

void ElidedText::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedText::elide() {
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(0, contentsRect().width()));
    if (shown != text()) setText(shown);
    setToolTip(shown == whole_ ? QString() : whole_);
}

}  // namespace tolvan::ui
