/*
 * Draws a bar that either shows a fraction or slides a segment while there is none. Two animations
 * feed the paint: one moves shownFraction_ towards the value, the other moves slide_ between 0 and
 * 1. setValue() chooses between them, and updateSlide() starts or stops the slide whenever the
 * value or the visibility changes.
 */
#include "TolvanUI/views/design/progress/ThinProgress.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

ThinProgress::ThinProgress(QWidget* parent)
    : QWidget(parent), grow_(new QVariantAnimation(this)), slider_(new QVariantAnimation(this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grow_->setDuration(300);
    grow_->setEasingCurve(QEasingCurve::OutCubic);
    connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shownFraction_ = v.toDouble();
        update();
    });
    // Back and forth for ever: each run goes one way, the next the other.
    slider_->setDuration(900);
    slider_->setEasingCurve(QEasingCurve::InOutQuad);
    slider_->setStartValue(0.0);
    slider_->setEndValue(1.0);
    connect(slider_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        slide_ = v.toDouble();
        update();
    });
    // A run that reaches its end has stopped by now, so updateSlide() starts it again in the new
    // direction, from the end it just reached. It stays stopped if the bar was hidden or got a
    // value.
    connect(slider_, &QVariantAnimation::finished, this, [this] {
        slider_->setDirection(slider_->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                  : QAbstractAnimation::Forward);
        updateSlide();
    });
}

void ThinProgress::setValue(const std::optional<double>& value) {
    if (value == value_) return;
    const bool hadValue = value_.has_value();
    value_ = value;
    // An earlier growth must not go on writing shownFraction_ after the value has changed.
    grow_->stop();
    if (value_) {
        const double target = std::clamp(*value_, 0.0, 1.0);
        if (hadValue) {
            // Starts from what is on screen, not from the old value. If a growth from 0.2 to 0.6
            // is interrupted at 0.4 by a value of 0.9, it goes on from 0.4 without a jump.
            grow_->setStartValue(shownFraction_);
            grow_->setEndValue(target);
            grow_->start();
        } else {
            // Coming from the sliding state there is no width to grow from, and shownFraction_ may
            // hold a leftover, so the first value shows at once.
            shownFraction_ = target;
        }
    }
    updateSlide();
    update();
}

double ThinProgress::filledWidth(double fraction, double width) {
    // On a bar 60 px wide, 0.5 gives 30 px, while 0.01 gives 0.6 px and is raised to 2.
    return std::max(2.0, std::clamp(fraction, 0.0, 1.0) * width);
}

bool ThinProgress::isSliding() const { return slider_->state() == QAbstractAnimation::Running; }

void ThinProgress::updateSlide() {
    const bool wanted = !value_ && isVisible();
    // A slide already running is left alone, so repeated calls do not restart it.
    if (wanted && slider_->state() != QAbstractAnimation::Running) slider_->start();
    else if (!wanted) slider_->stop();
}

void ThinProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSlide();
}

void ThinProgress::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateSlide();
}

void ThinProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(rect());
    const double radius = bar.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bar, radius, radius);
    // Keeps the fill within the capsule's rounded ends, even where a narrow fill has other
    // corners.
    painter.setClipPath(capsule);
    painter.fillPath(capsule, Palette::color(PaletteRole::StrongFill, this));
    QColor green = Palette::color(PaletteRole::Accent, this);
    QRectF fill;
    if (value_) {
        fill = QRectF(0, 0, filledWidth(shownFraction_, bar.width()), bar.height());
    } else {
        green = Palette::withOpacity(green, 0.8);
        // At 60 px the segment is 18 wide and its left edge runs from 0 to 42, so it touches both
        // ends without leaving the bar.
        fill = QRectF(0.7 * bar.width() * slide_, 0, 0.3 * bar.width(), bar.height());
    }
    QPainterPath filled;
    filled.addRoundedRect(fill, radius, radius);
    painter.fillPath(filled, green);
}

}  // namespace tolvan::ui
