#pragma once
// One key of a command in the shortcuts sheet: its text in a small rounded
// chip. Clicking it records a new key in its place; while that key is being
// recorded the chip shows in the accent tone. GUI thread only.

#include <QAbstractButton>

namespace tolvan::ui {

class KeyChip : public QAbstractButton {
    Q_OBJECT
public:
    KeyChip(const QString& text, bool active, QWidget* parent = nullptr);

    bool isActive() const { return active_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool active_ = false;
    bool hovering_ = false;
};

}  // namespace tolvan::ui
