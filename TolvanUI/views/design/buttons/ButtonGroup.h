#pragma once
// Buttons joined into one 20-pixel bar, square joints and rounded outer
// corners; the 1-pixel gaps between them let the surface show through as
// separators. A disabled item is drawn faded, shows no hover and runs
// nothing. GUI thread only.

#include <functional>
#include <vector>

#include <QWidget>

namespace tolvan::ui {

class ButtonGroup : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString title;
        QString help;
        bool disabled = false;
        std::function<void()> action;
    };

    explicit ButtonGroup(std::vector<Item> items, QWidget* parent = nullptr);
    QRectF itemRect(int index) const;
    int hoveredIndex() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    double itemWidth(int index) const;
    int indexAt(const QPointF& pos) const;

    std::vector<Item> items_;
    int hovered_ = -1;
};

}  // namespace tolvan::ui
