/*
 * Draws a title on one line, cut to the widget's width. Painting and shownText both take their
 * pieces from elided, so the reported text is the drawn one.
 */
#include "TolvanUI/views/workspace/CardTitle.h"

#include <QPainter>

#include "TolvanUI/models/workspace/CardHeaderPlan.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

CardTitle::CardTitle(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

void CardTitle::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    setAccessibleName(title);
    // The size hint follows the title's width, so the layout must ask again; a repaint alone would
    // keep the old size.
    updateGeometry();
    update();
}

CardTitle::Pieces CardTitle::elided() const {
    const QFontMetrics metrics(font());
    const int width = contentsRect().width();
    if (const auto split = CardHeaderPlan::splitTitle(title_)) {
        // The tail keeps its room first; the head takes what is left.
        const QString tail = metrics.elidedText(split->tail, Qt::ElideMiddle, width);
        // With a width of 200 and a tail of 80 the head gets 120; a tail that fills the width
        // leaves it 0.
        const int rest = std::max(0, width - metrics.horizontalAdvance(tail));
        return {metrics.elidedText(split->head, Qt::ElideMiddle, rest), tail};
    }
    const Qt::TextElideMode mode = CardHeaderPlan::elidesInTheMiddle(title_) ? Qt::ElideMiddle : Qt::ElideRight;
    return {metrics.elidedText(title_, mode, width), {}};
}

QString CardTitle::shownText() const {
    const Pieces pieces = elided();
    return pieces.head + pieces.tail;
}

QSize CardTitle::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(title_) + 2, metrics.height()};
}

// The small minimum lets a layout shrink the title far below its hint, where eliding takes over.
QSize CardTitle::minimumSizeHint() const { return {12, QFontMetrics(font()).height()}; }

void CardTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Pieces pieces = elided();
    const QRect box = contentsRect();
    const QFontMetrics metrics(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, pieces.head);
    if (pieces.tail.isEmpty()) return;
    p.setPen(Palette::color(PaletteRole::Secondary, this));
    // The tail starts where the cut head ends, measured in the same font.
    p.drawText(box.adjusted(metrics.horizontalAdvance(pieces.head), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               pieces.tail);
}

}  // namespace tolvan::ui
