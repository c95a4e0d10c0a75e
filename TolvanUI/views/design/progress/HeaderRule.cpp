/*
 * Paints a one-pixel line and, while loading, a moving accent bar over it. The timer only asks for
 * repaints; the bar's position is worked out from the clock inside paintEvent, so no animation
 * state is kept and a late frame does not slow the sweep. Loading changes, showing and hiding all
 * go through updateTicking().
 */
#include "TolvanUI/views/design/progress/HeaderRule.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

HeaderRule::HeaderRule(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tick_ = new QTimer(this);
    tick_->setInterval(16);
    connect(tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void HeaderRule::setLoading(bool loading) {
    if (loading_ == loading) return;
    loading_ = loading;
    setAccessibleName(loading ? QStringLiteral("Loading") : QString());
    updateTicking();
    update();
}

bool HeaderRule::isTicking() const { return tick_->isActive(); }

void HeaderRule::updateTicking() {
    if (loading_ && isVisible()) tick_->start();
    else tick_->stop();
}

void HeaderRule::showEvent(QShowEvent*) { updateTicking(); }
void HeaderRule::hideEvent(QHideEvent*) { updateTicking(); }

double HeaderRule::barOffset(qint64 epochMs, double width) {
    // The bar travels 1.3 widths, from wholly off the left edge to wholly off the right. At width
    // 100, 600 ms into a cycle gives phase 0.5 and offset 65 - 30 = 35; the cycle starts at -30
    // and nears 100, so the jump back is unseen.
    const double phase = static_cast<double>(epochMs % 1200) / 1200.0;
    return phase * 1.3 * width - 0.3 * width;
}

void HeaderRule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = PartTone::isDark(this);
    painter.fillRect(rect(), PartTone::color(PartTone::Hairline, dark));
    if (!loading_) return;
    const double w = width();
    const double x = barOffset(QDateTime::currentMSecsSinceEpoch(), w);
    painter.setClipRect(rect());
    painter.fillRect(QRectF(x, 0, 0.3 * w, 1), PartTone::color(PartTone::Accent, dark));
}

}  // namespace tolvan::ui
