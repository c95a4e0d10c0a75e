/*
 * Intercepts wheel events for the whole application and passes them on to one chosen scroll view.
 * eventFilter hands a wheel event to route, which collects candidates from stackTarget (a
 * registered stack alone) or scrollChain (the nested views around the receiver), lets WheelTarget
 * choose among them, and sends a copy through deliver. The choice then sticks: currentTarget_
 * holds it for a gesture with phases, while lastTarget_ and its time, point and window hold it for
 * ticks without phases. A stack takes part only between registerStack and unregisterStack.
 */
#include "TolvanUI/views/deck/WheelRouter.h"

#include <algorithm>
#include <cmath>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "TolvanUI/models/deck/WheelTarget.h"
#include "TolvanUI/models/scope/ActiveCardHost.h"
#include "TolvanUI/views/deck/ActiveCard.h"

namespace tolvan::ui {
namespace {

constexpr quint64 kWheelMemoryMs = 300;

// Pixel deltas win where the device reports them. Otherwise the angle, which Qt gives in eighths
// of a degree, is turned into degrees: a usual notch of 120 becomes 15. route uses the result to
// pick a target only; the delivered copy keeps both raw deltas.
QPointF wheelDelta(const QWheelEvent& event) {
    if (!event.pixelDelta().isNull()) return event.pixelDelta();
    return QPointF(event.angleDelta()) / 8.0;
}

}  // namespace

// The router is a child of qApp, which deletes it, and the static holds just the pointer. The
// QApplication must therefore exist before the first call.
WheelRouter& WheelRouter::instance() {
    static WheelRouter* router = [] {
        auto* created = new WheelRouter;
        qApp->installEventFilter(created);
        return created;
    }();
    return *router;
}

WheelRouter::WheelRouter() : QObject(qApp) {}

// Dead entries and an earlier entry for the same stack go first, so registering twice leaves one
// entry, now at the end. The order matters where stacks overlap: stackTarget takes the first that
// contains the point.
void WheelRouter::registerStack(QAbstractScrollArea* stack) {
    std::erase_if(stacks_, [stack](const auto& s) { return !s || s == stack; });
    stacks_.emplace_back(stack);
}

void WheelRouter::unregisterStack(QAbstractScrollArea* stack) {
    std::erase_if(stacks_, [stack](const auto& s) { return !s || s == stack; });
}

bool WheelRouter::isRegistered(const QAbstractScrollArea* view) const {
    return std::any_of(stacks_.begin(), stacks_.end(), [view](const auto& s) { return s && s == view; });
}

// Resets only the memory for ticks without phases. A gesture in progress keeps its currentTarget_.
void WheelRouter::forgetWheel() {
    lastTarget_.clear();
    lastTime_ = 0;
    lastPoint_ = {};
    lastWindow_.clear();
}

WheelScroller WheelRouter::scroller(const QAbstractScrollArea* view) const {
    const QScrollBar* bar = view->verticalScrollBar();
    WheelScroller s;
    s.isStack = isRegistered(view);
    s.hasContent = true;
    s.canScroll = bar->maximum() > bar->minimum();
    // One pixel of slack at either end; a plain-text editor scrolls by whole
    // lines, so there one unit is a line and only the very end counts.
    const int slack = qobject_cast<const QPlainTextEdit*>(view) ? 0 : 1;
    // With a range of 0 to 100 and a slack of 1, values 0 and 1 count as the top, 99 and 100 as
    // the bottom.
    s.atTop = bar->value() <= bar->minimum() + slack;
    s.atBottom = bar->value() >= bar->maximum() - slack;
    return s;
}

// Gives the stack under the point if it should take the wheel whatever lies inside it: no card is
// active, or the point is not over the active one. Null sends route on to scrollChain.
QAbstractScrollArea* WheelRouter::stackTarget(QWidget* window, const QPoint& windowPos,
                                              const ActiveCardHost& host) const {
    QAbstractScrollArea* candidate = nullptr;
    for (const auto& stack : stacks_) {
        if (!stack || stack->window() != window || !stack->isVisible()) continue;
        if (stack->rect().contains(stack->mapFrom(window, windowPos))) {
            candidate = stack;
            break;
        }
    }
    if (!candidate || !scroller(candidate).canScroll) return nullptr;
    const ActiveCard::Hit hit = ActiveCard::hitAt(window, windowPos);
    if (hit.blocked) return nullptr;
    const auto active = host.activeId();
    if (!active) return candidate;
    return hit.card == active ? nullptr : candidate;
}

// Walks from the receiver up to its window. An area joins only if the receiver is its viewport or
// lies inside it, so a wheel over an area's own scroll bar leaves that area out. With fewer than
// two views there is nothing to choose between, hence nullopt. For an editor in the active card of
// a stack the views are {editor, stack} and activeIndex is 0.
std::optional<WheelRouter::Chain> WheelRouter::scrollChain(QWidget* receiver, const ActiveCardHost& host) const {
    Chain chain;
    for (QWidget* w = receiver; w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (area && (area->viewport() == receiver || area->viewport()->isAncestorOf(receiver)))
            chain.views.emplace_back(area);
        if (w->isWindow()) break;
    }
    if (chain.views.size() < 2) return std::nullopt;
    const auto active = host.activeId();
    if (!active) return chain;
    for (std::size_t i = 0; i < chain.views.size(); ++i) {
        if (ActiveCard::cardOf(chain.views[i]) == active) {
            chain.activeIndex = static_cast<int>(i);
            chain.noActiveInChain = false;
            return chain;
        }
    }
    return chain;
}

void WheelRouter::deliver(QAbstractScrollArea* target, const QWheelEvent& event) {
    QWidget* viewport = target->viewport();
    // The copy needs a position in the target's own viewport, since the event was aimed at another
    // widget. The timestamp is no constructor argument and has to be set separately.
    const QPointF local = viewport->mapFromGlobal(event.globalPosition());
    QWheelEvent copy(local, event.globalPosition(), event.pixelDelta(), event.angleDelta(), event.buttons(),
                     event.modifiers(), event.phase(), event.inverted(), event.source());
    copy.setTimestamp(event.timestamp());
    delivering_ = true;
    QCoreApplication::sendEvent(viewport, &copy);
    delivering_ = false;
}

bool WheelRouter::route(const QWheelEvent& event, QWidget* receiver) {
    QWidget* window = receiver->window();
    const ActiveCardHost* host = ActiveCard::instance().hostFor(window);
    const QPoint at = receiver->mapTo(window, event.position().toPoint());
    const bool phaseLess = event.phase() == Qt::NoScrollPhase;
    const QPointF delta = wheelDelta(event);
    const double dx = delta.x();
    const double dy = delta.y();

    // The times are unsigned, so an event older than lastTime_ wraps to a huge difference and
    // fails the test. Each match renews time and point, so a long run of ticks or a slow drift of
    // one pixel per tick stays with the same view.
    if (phaseLess && lastWindow_ == window && lastTarget_ && event.timestamp() - lastTime_ < kWheelMemoryMs &&
        std::abs(at.x() - lastPoint_.x()) < 2 && std::abs(at.y() - lastPoint_.y()) < 2) {
        // A registered stack keeps the ticks even at its end; another view keeps them only while
        // it can still move in this direction, otherwise a new choice follows.
        if (isRegistered(lastTarget_) || WheelTarget::canMove(scroller(lastTarget_), dy)) {
            lastTime_ = event.timestamp();
            lastPoint_ = at;
            deliver(lastTarget_, event);
            return true;
        }
    }

    // Each tick without a phase that gets here is a gesture of its own, so gestureActive_ stays
    // false for it and currentTarget_ is never set.
    if (phaseLess || event.phase() == Qt::ScrollBegin) {
        pending_.clear();
        currentTarget_.clear();
        gestureActive_ = !phaseLess;
        gestureReceiver_ = receiver;
        if (!host) {
            gestureActive_ = false;
            return false;
        }
        if (QAbstractScrollArea* stack = stackTarget(window, at, *host)) {
            chain_ = Chain{{stack}, 0, true};
            fromStack_ = true;
        } else {
            fromStack_ = false;
            auto chain = scrollChain(receiver, *host);
            // Outside the stack (the sidebar, a panel) nested views chain the
            // usual way: the innermost scrolls, and at its end or when it
            // cannot scroll it leaves the wheel to the view around it.
            if (!chain || std::none_of(chain->views.begin(), chain->views.end(),
                                       [this](const auto& v) { return isRegistered(v); })) {
                gestureActive_ = false;
                return false;
            }
            chain_ = std::move(*chain);
        }
    } else if (!gestureActive_) {
        return false;
    }

    if (currentTarget_) {
        deliver(currentTarget_, event);
        if (event.phase() == Qt::ScrollEnd) gestureActive_ = false;
        return true;
    }
    // An event without movement gives no direction to choose by. It is held back and reaches the
    // target ahead of the first event that moves.
    if (!phaseLess && dx == 0 && dy == 0) {
        pending_.emplace_back(event.clone());
        return true;
    }
    // A mostly sideways movement is offered to the inner views instead of the stack. If they form
    // no chain, chain_ still holds the stack alone.
    if (fromStack_ && std::abs(dy) < std::abs(dx)) {
        fromStack_ = false;
        if (host)
            if (auto chain = scrollChain(gestureReceiver_ ? gestureReceiver_ : receiver, *host))
                chain_ = std::move(*chain);
    }

    std::erase_if(chain_.views, [](const auto& v) { return !v; });
    if (chain_.views.empty()) return false;
    WheelChain seen;
    seen.activeIndex = chain_.activeIndex;
    seen.noActiveInChain = chain_.noActiveInChain;
    for (const auto& view : chain_.views) seen.views.push_back(scroller(view));
    QAbstractScrollArea* target = chain_.views[static_cast<std::size_t>(WheelTarget::choose(seen, dx, dy))];

    if (gestureActive_) currentTarget_ = target;
    if (phaseLess) {
        lastTarget_ = target;
        lastTime_ = event.timestamp();
        lastPoint_ = at;
        lastWindow_ = window;
    }
    for (const auto& held : pending_) deliver(target, *held);
    pending_.clear();
    deliver(target, event);
    return true;
}

bool WheelRouter::eventFilter(QObject* watched, QEvent* event) {
    // deliver sends its copy through the application, so the copy passes this filter too. Without
    // delivering_ it would be routed again.
    if (event->type() != QEvent::Wheel || delivering_) return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Only spontaneous wheel events propagate to parents, and reach the
    // filter once per widget on the way.
    const auto stamp = std::make_pair(wheel->timestamp(), wheel->globalPosition().toPoint());
    // The same time and point mean that the event was already declined at a child widget. Routing
    // it again would start the choice afresh with the parent as receiver.
    if (wheel->spontaneous() && declined_ && *declined_ == stamp) return false;
    if (route(*wheel, receiver)) return true;
    if (wheel->spontaneous()) declined_ = stamp;
    return false;
}

}  // namespace tolvan::ui
