#pragma once
// The listed cards of the switcher, painted as 22-pixel rows: selection and
// hover highlight, a mark or the card's kind, its title, "Current", the flag,
// its place in the stack and a close button shown on the hovered or selected
// row. Clicks and hover go to the CardSwitcher. GUI thread only.

#include <vector>

#include <QWidget>

#include "TolvanUI/models/deck/SwitcherHost.h"

namespace tolvan::ui {

class CardSwitcher;

class SwitcherRows : public QWidget {
    Q_OBJECT
public:
    explicit SwitcherRows(CardSwitcher& model, QWidget* parent = nullptr);

    void setRows(std::vector<SwitcherCard> rows);
    const std::vector<SwitcherCard>& listed() const { return rows_; }
    QRect rowRect(int index) const;
    QRect closeRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    int rowAt(const QPoint& pos) const;

    CardSwitcher& model_;
    std::vector<SwitcherCard> rows_;
};

}  // namespace tolvan::ui
