#pragma once
// The program's project windows in the order they opened, and which of them
// is the key window: the one the desktop's focus is in. Menus resolve their
// window commands through it, so a command reaches the key project window
// and none while only an About or Settings window has the focus.
// GUI thread only.

#include <vector>

#include <QObject>
#include <QPointer>

class QWindow;

namespace tolvan::ui {

class ProjectWindow;

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    // Follows the application's focus window.
    explicit WindowRegistry(QObject* parent = nullptr);

    // Registers a window; it leaves the list when it is destroyed.
    void add(ProjectWindow* window);
    // Open windows, oldest first.
    std::vector<ProjectWindow*> windows() const;
    // The key project window (also while one of its sheets has the focus),
    // or none.
    ProjectWindow* active() const { return active_; }
    // The key project window, else the one opened last; none without any.
    ProjectWindow* anyWindow() const;

    // The focus moved to `focus` (none: no window of this program has it).
    void focusWindowChanged(QWindow* focus);

Q_SIGNALS:
    void activeChanged();
    void windowsChanged();

private:
    void setActive(ProjectWindow* window);

    // Each leaves when its window is destroyed.
    std::vector<ProjectWindow*> windows_;
    ProjectWindow* active_ = nullptr;
};

}  // namespace tolvan::ui
