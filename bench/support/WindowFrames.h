#pragma once
// What the window benchmarks measure frames with: a quantile of timings and
// a counter of the paints a widget gets from the window's own repaints, so
// a frame is the input, its events and the repaint that followed.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace tolvan::bench {

inline double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// Spins the event loop until `condition` holds: no sleeps between the
// looks, so a wait ends as soon as what it waits for happened. False when
// `ms` passed first.
inline bool spinUntil(const std::function<bool()>& condition, int ms = 60'000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop until `condition` holds, sleeping in it between looks
// as a program's GUI thread sleeps while the box works: a wait that spins
// takes a processor's share from the box's threads it is timing, on two
// processors a third of the machine. For waits whose condition changes on
// this thread's events (an answer delivered, a repaint), so it is looked at
// after each; a timer of a millisecond looks at it as well, for a change that
// comes without one. False when `ms` passed first.
inline bool sleepUntil(const std::function<bool()>& condition, int ms = 60'000) {
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.start(1);
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Lives as long as the widget; `count` grows by one per paint event.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// A benchmark's one window, made on first use by `shared` and gone at
// `drop`, which runs before the application goes.
template <class Window>
class BenchWindow {
public:
    static Window& shared() {
        if (!instance()) instance() = std::make_unique<Window>();
        return *instance();
    }
    static void drop() { instance().reset(); }

private:
    static std::unique_ptr<Window>& instance() {
        static std::unique_ptr<Window> window;
        return window;
    }
};

}  // namespace tolvan::bench
