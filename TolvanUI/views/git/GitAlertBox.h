#pragma once
// A Git question shown as a window-modal message box over the window: its
// title, its message (names and texts from the box as plain text, the
// repository's own config text in monospace), its buttons in order with
// their roles, Cancel as default and Escape button where the question says
// so. It deletes itself when it closes and hands back the id of the pressed
// button, GitAlert::kCancel for Cancel, Escape or a close of the window.
// GUI thread only.

#include <functional>

class QAbstractButton;
class QMessageBox;
class QString;
class QWidget;

namespace tolvan::ui {

struct GitAlert;

class GitAlertBox {
public:
    // Opened already; `chosen` runs once, after the box went away.
    static QMessageBox* open(QWidget* parent, const GitAlert& alert, std::function<void(const QString& id)> chosen);
    // The button of `box` with the given id, for tests.
    static QAbstractButton* button(QMessageBox* box, const QString& id);
};

}  // namespace tolvan::ui
