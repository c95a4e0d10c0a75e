#include "TolvanUI/views/shell/WindowRegistry.h"

#include <algorithm>

#include <QGuiApplication>
#include <QWindow>

#include "TolvanUI/views/shell/ProjectWindow.h"

namespace tolvan::ui {

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, &WindowRegistry::focusWindowChanged);
}

void WindowRegistry::add(ProjectWindow* window) {
    windows_.emplace_back(window);
    connect(window, &QObject::destroyed, this, [this] {
        std::erase_if(windows_, [](const QPointer<ProjectWindow>& w) { return w.isNull(); });
        if (!active_) Q_EMIT activeChanged();
        Q_EMIT windowsChanged();
    });
    // A window that is closing stops being the key window at once, before
    // its deferred deletion.
    connect(window, &ProjectWindow::closing, this, [this, window] {
        if (active_ == window) setActive(nullptr);
    });
    Q_EMIT windowsChanged();
}

std::vector<ProjectWindow*> WindowRegistry::windows() const {
    std::vector<ProjectWindow*> open;
    for (const auto& w : windows_)
        if (w) open.push_back(w.data());
    return open;
}

void WindowRegistry::focusWindowChanged(QWindow* focus) {
    ProjectWindow* found = nullptr;
    for (const auto& w : windows_) {
        if (w && focus && w->windowHandle() == focus) found = w.data();
    }
    setActive(found);
}

void WindowRegistry::setActive(ProjectWindow* window) {
    if (active_ == window) return;
    active_ = window;
    Q_EMIT activeChanged();
}

}  // namespace tolvan::ui
