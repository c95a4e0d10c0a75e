#pragma once
// A checkable row of a list inside a sheet: a check symbol, the title and an
// optional short value at the right edge; a click anywhere on the row
// toggles it, and the hover highlight reaches 6 pixels past each side.
// GUI thread only.

#include <optional>

#include <QAbstractButton>

namespace tolvan::ui {

class PickRow : public QAbstractButton {
    Q_OBJECT
public:
    PickRow(const QString& title, const std::optional<QString>& detail, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool isHovering() const { return hovering_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    std::optional<QString> detail_;
    bool hovering_ = false;
};

}  // namespace tolvan::ui
