#pragma once
// Two columns side by side with a divider between them: the left column
// takes the fraction of the width the owner holds (kept 320 px from either
// edge), the right column the rest. Dragging the divider moves the fraction
// from the left width at the drag's first movement; a double click resets
// it. GUI thread only.

#include <optional>

#include <QPointer>
#include <QWidget>

namespace tolvan::ui {

class SplitDivider;

class SplitColumns : public QWidget {
    Q_OBJECT
public:
    explicit SplitColumns(QWidget* parent = nullptr);

    // The two contents; the columns take them as children.
    void setColumns(QWidget* left, QWidget* right);
    QWidget* left() const { return left_; }
    QWidget* right() const { return right_; }
    QWidget* divider() const;

    double fraction() const { return fraction_; }
    void setFraction(double fraction);
    int leftWidth() const;

    // Divider gestures, in global x coordinates.
    void dragMoved(int globalStartX, int globalX);
    void dragEnded();
    void resetFraction();

Q_SIGNALS:
    void fractionChanged(double fraction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<QWidget> left_;
    QPointer<QWidget> right_;
    SplitDivider* divider_ = nullptr;
    double fraction_;
    std::optional<int> start_;  // the left width when the running drag began
};

}  // namespace tolvan::ui
