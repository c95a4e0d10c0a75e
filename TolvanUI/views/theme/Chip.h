#pragma once
// A small grey chip: its content in a row (5 px apart) in 11 px secondary
// text, 18 px high, on a subtle rounded fill. Labels added to it follow the
// theme. GUI thread only.

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class Chip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 18;

    explicit Chip(QWidget* parent = nullptr);
    // A chip that holds one plain-text label.
    static Chip* withText(const QString& text, QWidget* parent = nullptr);

    // Adds a widget at the end of the row; a label gets the chip's font and colour.
    void addWidget(QWidget* widget);
    QLabel* addText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recolor();

    QHBoxLayout* row_ = nullptr;
};

}  // namespace tolvan::ui
