#pragma once
// Where the program's secondary windows (About, Settings, Devices, Pair a
// Device) open: centred over the window they were asked from, else centred
// on the screen of the active window (the primary screen without one), and
// always inside that screen's free area. Without this they open wherever the
// platform puts a new window, which under many window managers (and with
// none) is a screen corner. GUI thread only.

#include <QRect>

class QWidget;

namespace tolvan::ui {

struct WindowPlacement {
    WindowPlacement() = delete;

    // The geometry for a window of `size` asked for by `asker` (any widget
    // of the asking window; none, or a hidden one, means the screen).
    static QRect centred(QSize size, const QWidget* asker);
    // Places `window` so when it is not showing yet, then shows it and
    // brings it to the front. A window already on screen stays where the
    // user left it.
    static void present(QWidget* window, const QWidget* asker);
};

}  // namespace tolvan::ui
