#pragma once
// A 1-pixel rule across a card between its parts, in the palette's line
// colour of the look shown. GUI thread only.

#include <QWidget>

namespace tolvan::ui {

class CardRule : public QWidget {
public:
    explicit CardRule(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvan::ui
