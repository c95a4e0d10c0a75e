#pragma once
// A small turning arc for work under way; it ticks only while shown.
// GUI thread only.

#include <QWidget>

class QTimer;

namespace tolvan::ui {

class MiniSpinner : public QWidget {
    Q_OBJECT
public:
    explicit MiniSpinner(QWidget* parent = nullptr, int size = 14);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
};

}  // namespace tolvan::ui
