/*
 * Places two widgets side by side with a draggable divider between them. The split is held as a
 * fraction of the width, so it survives resizing, and ColumnPlan turns it into pixels. The divider
 * reports mouse moves to its owner, which computes a new fraction; setFraction then places the
 * columns and emits the change.
 */
#include "TolvanUI/views/workspace/SplitColumns.h"

#include <QMouseEvent>
#include <QPainter>

#include "TolvanUI/models/workspace/ColumnPlan.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

// The 10 px clear strip between the columns with its 1 px line.
class SplitDivider : public QWidget {
public:
    explicit SplitDivider(SplitColumns* owner) : QWidget(owner), owner_(owner) {
        setCursor(Qt::SizeHorCursor);
        setToolTip(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int x = width() / 2;
        p.fillRect(QRect(x, 14, 1, std::max(0, height() - 28)), Palette::color(PaletteRole::Line, this));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Global positions are used because the divider itself moves during the drag, which would
        // shift local ones.
        pressX_ = qRound(event->globalPosition().x());
        dragging_ = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressX_) return;
        const int x = qRound(event->globalPosition().x());
        // A drag starts after one pixel of movement.
        if (!dragging_ && std::abs(x - *pressX_) < 1) return;
        dragging_ = true;
        owner_->dragMoved(*pressX_, x);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (dragging_) owner_->dragEnded();
        pressX_.reset();
        dragging_ = false;
    }
    // Does not pass the event on as a press, so pressX_ stays empty and moves after a double click
    // drag nothing.
    void mouseDoubleClickEvent(QMouseEvent*) override { owner_->resetFraction(); }

private:
    SplitColumns* owner_;
    std::optional<int> pressX_;
    bool dragging_ = false;
};

SplitColumns::SplitColumns(QWidget* parent)
    : QWidget(parent), divider_(new SplitDivider(this)), fraction_(ColumnPlan::kInitialFraction) {}

QWidget* SplitColumns::divider() const { return divider_; }

void SplitColumns::setColumns(QWidget* left, QWidget* right) {
    left_ = left;
    right_ = right;
    for (QWidget* w : {left, right}) {
        if (!w) continue;
        w->setParent(this);
        w->show();
    }
    // Newly parented widgets are stacked on top, so the divider is raised again.
    divider_->raise();
    place();
}

void SplitColumns::setFraction(double fraction) {
    if (fraction_ == fraction) return;
    fraction_ = fraction;
    place();
    Q_EMIT fractionChanged(fraction_);
}

int SplitColumns::leftWidth() const { return ColumnPlan::leftWidth(width(), fraction_); }

void SplitColumns::dragMoved(int globalStartX, int globalX) {
    // The left width is kept from the drag's first move, as globalX - globalStartX is the whole
    // distance since the press. Adding it to the current width would count earlier moves twice.
    if (!start_) start_ = leftWidth();
    setFraction(ColumnPlan::draggedFraction(*start_, globalX - globalStartX, width()));
}

void SplitColumns::dragEnded() { start_.reset(); }

void SplitColumns::resetFraction() { setFraction(ColumnPlan::kInitialFraction); }

void SplitColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Clamps keep widths from going negative in a very narrow widget. Null columns are skipped.
void SplitColumns::place() {
    const int left = std::max(0, leftWidth());
    const int dividerWidth = ColumnPlan::kDividerWidth;
    if (left_) left_->setGeometry(0, 0, left, height());
    divider_->setGeometry(left, 0, dividerWidth, height());
    if (right_) right_->setGeometry(left + dividerWidth, 0, std::max(0, width() - left - dividerWidth), height());
}

}  // namespace tolvan::ui
