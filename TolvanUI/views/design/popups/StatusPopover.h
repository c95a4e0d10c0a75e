#pragma once
// A popover of the status bar: a framed popup above the piece it belongs to,
// arrow side on the piece's top edge, holding one content widget. Closing it
// in any way (a click outside, Escape, the owner) runs the close handler
// once, which clears the window flag that keeps it open. GUI thread only.

#include <functional>

#include <QFrame>
#include <QPointer>

namespace tolvan::ui {

class StatusPopover : public QFrame {
    Q_OBJECT
public:
    StatusPopover(QWidget* content, QWidget* anchor, std::function<void()> closed);

    QWidget* content() const { return content_; }
    // Places the popover centred above the anchor, inside the anchor's screen.
    void place();
    // Closing from now on runs no close handler (the owner goes, the flag stays).
    void disarm() { closed_ = nullptr; }

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    QPointer<QWidget> anchor_;
    std::function<void()> closed_;
};

}  // namespace tolvan::ui
