/*
 * Watches the key presses that arrive at one window and turns a plain Escape into close(); the
 * filter is the window's child and goes with it.
 */
#include "TolvanUI/views/design/sheets/EscapeCloses.h"

#include <QKeyEvent>
#include <QWidget>

namespace tolvan::ui {

EscapeCloses::EscapeCloses(QWidget* window) : QObject(window) { window->installEventFilter(this); }

void EscapeCloses::install(QWidget* window) {
    // No pointer is kept, because the parent owns the filter. A null window is ignored.
    if (window) new EscapeCloses(window);
}

bool EscapeCloses::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier) {
            static_cast<QWidget*>(watched)->close();
            // Consumes the key, so the window does not handle the same Escape again.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvan::ui
