#pragma once
// One application event filter that decides, once per wheel gesture, which
// scroll view under the pointer takes it, and then delivers every event of
// the gesture to that view alone. Over a card that is not active the stack
// scrolls; over the active card its inner views scroll until they are at
// their end; over an overlay panel the stack never takes it (WheelTarget
// holds the choice). X11 wheels have no phases, so ticks within 0.3 s at the
// same spot follow the previous target. Where it cannot decide, or no card
// stack is under the pointer, the event goes its usual way. GUI thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QWheelEvent;
class QWidget;

namespace tolvan::ui {

class ActiveCardHost;
struct WheelScroller;

class WheelRouter : public QObject {
    Q_OBJECT
public:
    // Installs the application filter on first use.
    static WheelRouter& instance();

    void registerStack(QAbstractScrollArea* stack);
    void unregisterStack(QAbstractScrollArea* stack);
    bool isRegistered(const QAbstractScrollArea* view) const;
    // Clears the wheel memory; the active card changed.
    void forgetWheel();

    // Routes one wheel event that `receiver` would get; true when the router
    // delivered it (it is then consumed).
    bool route(const QWheelEvent& event, QWidget* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WheelRouter();
    struct Chain {
        std::vector<QPointer<QAbstractScrollArea>> views;  // innermost first
        int activeIndex = 0;
        bool noActiveInChain = true;
    };
    QAbstractScrollArea* stackTarget(QWidget* window, const QPoint& windowPos, const ActiveCardHost& host) const;
    std::optional<Chain> scrollChain(QWidget* receiver, const ActiveCardHost& host) const;
    WheelScroller scroller(const QAbstractScrollArea* view) const;
    void deliver(QAbstractScrollArea* target, const QWheelEvent& event);

    std::vector<QPointer<QAbstractScrollArea>> stacks_;
    bool delivering_ = false;
    bool gestureActive_ = false;
    bool fromStack_ = false;
    Chain chain_;
    QPointer<QAbstractScrollArea> currentTarget_;
    QWidget* gestureReceiver_ = nullptr;
    std::vector<std::unique_ptr<QWheelEvent>> pending_;
    // Wheel memory of phase-less events.
    QPointer<QAbstractScrollArea> lastTarget_;
    quint64 lastTime_ = 0;
    QPoint lastPoint_;
    QPointer<QWidget> lastWindow_;
    // A declined event reaches the filter again as it propagates.
    std::optional<std::pair<quint64, QPoint>> declined_;
};

}  // namespace tolvan::ui
