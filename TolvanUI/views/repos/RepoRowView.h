#pragma once
// One row of the repository section, drawn from its RepoRow: 22 px high,
// indented 8 + 14 px per level, the hover fill, the chevron, the symbol in
// a 12 px frame, the title and the trailing counts, age or arrows; a branch
// row shows its hover button while the pointer is over it and the teal
// insertion line while a dragged star is over it. A click, a context menu,
// the hover button and the star's drag and drop go to the section. GUI
// thread only.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/repos/RepoRow.h"

namespace tolvan::ui {

class PartButton;
class RepoSection;

class RepoRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kStarMime = "application/x-tolvan-star";

    RepoRowView(RepoSection& section, const RepoRow& row, QWidget* parent = nullptr);

    const RepoRow& row() const { return row_; }
    void setRow(const RepoRow& row);
    // A widget placed at the trailing end (the repository's branch line).
    void setTrailingWidget(QWidget* widget);
    QWidget* trailingWidget() const { return trailing_; }
    PartButton* hoverButton() const { return button_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void place();
    QString hoverId() const;
    void setHover(bool hovered);

    QPointer<RepoSection> section_;
    RepoRow row_;
    PartButton* button_ = nullptr;
    QPointer<QWidget> trailing_;
    bool hovered_ = false;
    bool pressed_ = false;
    QPoint pressAt_;
};

}  // namespace tolvan::ui
