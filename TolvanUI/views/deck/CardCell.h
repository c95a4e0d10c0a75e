#pragma once
// What one host of the card stack shows: the card's view at exactly the
// width and height the stack gives it, the resize handle on its bottom edge
// (none for a note card, whose height follows its text), and 6 empty pixels
// below that belong to the slot. The card view carries the card's marker.
// GUI thread only.

#include <functional>

#include <QWidget>

namespace tolvan::ui {

class WorkspaceCard;
class CellResizeHandle;

class CardCell : public QWidget {
    Q_OBJECT
public:
    using ViewFactory = std::function<QWidget*(WorkspaceCard& card, QWidget* parent)>;
    CardCell(WorkspaceCard& card, const ViewFactory& factory, QWidget* parent = nullptr);

    // Sizes the cell to width x (height + 6); a no-op when unchanged.
    void setCardSize(double width, double height);

    WorkspaceCard& card() const { return card_; }
    QWidget* cardView() const { return view_; }
    CellResizeHandle* handle() const { return handle_; }

private:
    WorkspaceCard& card_;
    QWidget* view_ = nullptr;
    CellResizeHandle* handle_ = nullptr;
    QSize cardSize_;
};

}  // namespace tolvan::ui
