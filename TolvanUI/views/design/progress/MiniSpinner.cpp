/*
 * Turns an arc by stepping an angle on a timer that showEvent starts and hideEvent stops, so the
 * angle carries on where it stood.
 */
#include "TolvanUI/views/design/progress/MiniSpinner.h"

#include <QPainter>
#include <QTimer>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

MiniSpinner::MiniSpinner(QWidget* parent, int size) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(size, size);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make one turn, about 600 ms at this interval.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void MiniSpinner::showEvent(QShowEvent*) { timer_->start(); }

void MiniSpinner::hideEvent(QHideEvent*) { timer_->stop(); }

void MiniSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::color(PaletteRole::Secondary, this), 1.6, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = width() / 7.0;
    // drawArc counts in sixteenths of a degree, anticlockwise, so the negated start turns the arc
    // clockwise. The inset keeps the pen's width inside the widget: 2 px at size 14.
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

}  // namespace tolvan::ui
