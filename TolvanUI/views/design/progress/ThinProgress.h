#pragma once
// A thin progress bar, 2 px high and as wide as it is given: a green
// capsule as wide as the fraction (never below 2 px), or without a fraction
// a segment of 30 % that slides back and forth. Width changes ease out over
// 0.3 s; the slide runs only while the bar is shown. GUI thread only.

#include <optional>

#include <QWidget>

class QVariantAnimation;

namespace tolvan::ui {

class ThinProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 2;

    explicit ThinProgress(QWidget* parent = nullptr);

    const std::optional<double>& value() const { return value_; }
    void setValue(const std::optional<double>& value);
    // The filled width for a fraction on a bar `width` wide: clamped to 0..1,
    // at least 2 px.
    static double filledWidth(double fraction, double width);
    bool isSliding() const;

    QSize sizeHint() const override { return {60, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSlide();

    std::optional<double> value_;
    double shownFraction_ = 0;  // animated toward the value
    double slide_ = 0;          // 0..1, the segment's offset
    QVariantAnimation* grow_;
    QVariantAnimation* slider_;
};

}  // namespace tolvan::ui
