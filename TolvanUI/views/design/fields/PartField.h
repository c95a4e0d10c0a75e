#pragma once
// The forms' text field: plain, 20 pixels high, on the field fill with
// rounded corners, a 1-pixel error border while marked invalid. GUI thread
// only.

#include <QLineEdit>

namespace tolvan::ui {

class PartField : public QLineEdit {
    Q_OBJECT
public:
    explicit PartField(QWidget* parent = nullptr);
    void setInvalid(bool invalid);
    bool isInvalid() const { return invalid_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool invalid_ = false;
};

}  // namespace tolvan::ui
