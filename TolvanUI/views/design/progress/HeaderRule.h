#pragma once
// A hairline that, while loading, sweeps an accent bar across itself every
// 1.2 s. The phase comes from the wall clock, so every loading rule sweeps
// in step; the frame timer runs only while loading and shown. GUI thread only.

#include <QWidget>

class QTimer;

namespace tolvan::ui {

class HeaderRule : public QWidget {
    Q_OBJECT
public:
    explicit HeaderRule(QWidget* parent = nullptr);
    void setLoading(bool loading);
    bool isLoading() const { return loading_; }
    // The frame timer runs only while loading and shown.
    bool isTicking() const;
    // Where the bar starts, as a fraction of the width, at a wall-clock time.
    static double barOffset(qint64 epochMs, double width);
    QSize sizeHint() const override { return {100, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTicking();
    bool loading_ = false;
    QTimer* tick_ = nullptr;
};

}  // namespace tolvan::ui
