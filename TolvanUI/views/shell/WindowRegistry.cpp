#include "TolvanUI/views/shell/WindowRegistry.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QWindow>

#include "TolvanUI/views/shell/ProjectWindow.h"

namespace tolvan::ui {

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, &WindowRegistry::focusWindowChanged);
}

void WindowRegistry::add(ProjectWindow* window) {
    windows_.push_back(window);
    // A widget announces its destruction once its own part is gone, while
    // guarded pointers to it still read as set: it is forgotten by address,
    // and never read again.
    connect(window, &QObject::destroyed, this, [this, window] {
        std::erase(windows_, window);
        if (active_ == window) active_ = nullptr;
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

std::vector<ProjectWindow*> WindowRegistry::windows() const { return windows_; }

void WindowRegistry::focusWindowChanged(QWindow* focus) {
    ProjectWindow* found = nullptr;
    for (const auto& w : windows_) {
        if (focus && w->windowHandle() == focus) found = w;
    }
    // A sheet of a project window (the shortcuts sheet, a question) stands
    // for its window: commands still know whose they are, and wait.
    if (!found && focus) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != focus || !qobject_cast<QDialog*>(top) || !top->parentWidget()) continue;
            QWidget* owner = top->parentWidget()->window();
            for (const auto& w : windows_)
                if (w == owner) found = w;
        }
    }
    setActive(found);
}

ProjectWindow* WindowRegistry::anyWindow() const {
    if (active_) return active_;
    return windows_.empty() ? nullptr : windows_.back();
}

void WindowRegistry::setActive(ProjectWindow* window) {
    if (active_ == window) return;
    active_ = window;
    Q_EMIT activeChanged();
}

}  // namespace tolvan::ui
