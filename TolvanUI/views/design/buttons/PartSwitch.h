#pragma once
// The forms' on/off switch: a 26 x 14 capsule, accent when on, a faint wash
// when off, its knob gliding 0.12 s to the trailing end when on. Only the
// switch takes clicks, not its label. GUI thread only.

#include <QAbstractButton>

class QVariantAnimation;

namespace tolvan::ui {

class PartSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit PartSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 14}; }
    // "On" or "Off", as assistive tools announce it.
    QString stateText() const;
    // 0 at the leading end, 1 at the trailing end.
    double knobPosition() const { return knob_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void animateKnob();
    double knob_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace tolvan::ui
