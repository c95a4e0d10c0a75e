#pragma once
// A take button of a merge conflict bar: its title, with a check mark
// before it while its side is the one taken. Selected buttons are green,
// the others teal; the whole label area takes clicks. GUI thread only.

#include <QAbstractButton>

namespace tolvan::ui {

class FileMergeTakeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FileMergeTakeButton(const QString& title, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    bool selected_ = false;
};

}  // namespace tolvan::ui
