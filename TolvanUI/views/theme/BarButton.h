#pragma once
// A text button of the bars and sheets, 20 px high with 11 px text; a
// prominent one is filled with the accent. Its tool tip puts the key in
// parentheses before the help's full stop. GUI thread only.

#include <optional>

#include <QAbstractButton>

namespace tolvan::ui {

class BarButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;

    BarButton(const QString& title, std::optional<QString> shortcut, bool prominent, std::optional<QString> help,
              QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    bool prominent() const { return prominent_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString title_;
    bool prominent_;
    bool hovered_ = false;
};

}  // namespace tolvan::ui
