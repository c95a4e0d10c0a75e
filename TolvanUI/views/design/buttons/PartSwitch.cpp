/*
 * Paints a toggle whose look follows one number, the knob position between 0 and 1. A change of
 * state sends that number to its new end through the animation, and each step repaints the track
 * and the knob from it.
 */
#include "TolvanUI/views/design/buttons/PartSwitch.h"

#include <QPainter>
#include <QVariantAnimation>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

PartSwitch::PartSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(26, 14);
    setAccessibleDescription(stateText());
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(120);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        knob_ = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this] {
        setAccessibleDescription(stateText());
        animateKnob();
    });
}

QString PartSwitch::stateText() const { return isChecked() ? QStringLiteral("On") : QStringLiteral("Off"); }

// Covers setChecked, even with signals blocked. Qt does not call it for a change made inside
// nextCheckState; there the toggled connection moves the knob.
void PartSwitch::checkStateSet() { animateKnob(); }
void PartSwitch::nextCheckState() { setChecked(!isChecked()); }

void PartSwitch::animateKnob() {
    const double target = isChecked() ? 1.0 : 0.0;
    // A switch that is not visible takes its end position at once, so it does not glide when it is
    // next shown.
    if (!isVisible()) {
        animation_->stop();
        knob_ = target;
        update();
        return;
    }
    animation_->stop();
    // Starts from where the knob is now, so switching back at 0.5 causes no jump.
    animation_->setStartValue(knob_);
    animation_->setEndValue(target);
    animation_->start();
}

void PartSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = PartTone::isDark(this);
    const QColor off = PartTone::faded(PartTone::color(PartTone::Text, dark), 0.12);
    const QColor on = PartTone::color(PartTone::Accent, dark);
    QColor track = off;
    if (knob_ > 0) {
        track = QColor::fromRgbF(
            off.redF() + (on.redF() - off.redF()) * knob_, off.greenF() + (on.greenF() - off.greenF()) * knob_,
            off.blueF() + (on.blueF() - off.blueF()) * knob_, off.alphaF() + (on.alphaF() - off.alphaF()) * knob_);
    }
    PartPaint::fillRounded(painter, QRectF(0, 0, 26, 14), 7, track);
    // The knob's left edge travels from 2 to 14; at the far end it reaches 24 of 26, leaving the
    // same margin of 2.
    const QRectF knob(2 + knob_ * 12, 2, 10, 10);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PartTone::color(PartTone::Panel, dark));
    painter.drawEllipse(knob);
}

}  // namespace tolvan::ui
