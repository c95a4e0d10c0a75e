#pragma once
// A copy of a window's areas (a struct of references with a `window`
// member) for a closure or task that may outlive its caller: it tests true
// while the window model, which owns every area, is still there, and must
// be tested before each use. GUI thread only.

#include <QObject>
#include <QPointer>

namespace tolvan::ui {

template <typename Areas>
class WeakAreas {
public:
    explicit WeakAreas(const Areas& areas) : window_(&areas.window), areas_(areas) {}

    explicit operator bool() const { return !window_.isNull(); }
    const Areas* operator->() const { return &areas_; }
    const Areas& operator*() const { return areas_; }

private:
    QPointer<QObject> window_;
    Areas areas_;
};

}  // namespace tolvan::ui
