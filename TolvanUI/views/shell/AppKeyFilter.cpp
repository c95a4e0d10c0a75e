#include "TolvanUI/views/shell/AppKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/shell/AppShortcuts.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/keys/KeyPress.h"

namespace tolvan::ui {
namespace {

// Whether the key goes to a widget that takes typed text.
bool appKeyFilterTyping(QObject* watched) {
    QObject* focus = QApplication::focusWidget();
    if (!focus) focus = watched;
    return qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QLineEdit*>(focus);
}

}  // namespace

AppKeyFilter::AppKeyFilter(Dispatch dispatch, QObject* parent) : QObject(parent), dispatch_(std::move(dispatch)) {}

bool AppKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    // The shortcuts sheet is recording a key: every key is its.
    if (KeymapStore::shared().recording()) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<const QKeyEvent*>(event);
    if (const auto held = KeyPress::heldAfter(*press)) {
        if (!press->isAutoRepeat() && doubleShift_.modifiersChanged(*held, press->timestamp() / 1000.0)) {
            if (const auto command = KeymapStore::shared().command(KeyChord::doubleShift(), KeyScope::App);
                command && dispatch_)
                dispatch_(QString::fromStdString(*command));
        }
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    doubleShift_.reset();
    const auto chord = KeyPress::chordOf(*press);
    // Super+Ctrl+F: the key window full screen and back, when it can resize.
    if (chord && *chord == KeyChord("f", {KeyModifier::Command, KeyModifier::Control})) {
        QWidget* window = QApplication::activeWindow();
        if (window && window->minimumSize() != window->maximumSize()) {
            if (!press->isAutoRepeat()) {
                if (window->isFullScreen()) window->showNormal();
                else window->showFullScreen();
            }
            return true;
        }
    }
    // A text field or editor with the focus does its own editor commands
    // (find, go to line, comment), also where the keymap gives the same
    // chord to a command of the window as well.
    if (chord && KeymapStore::shared().command(*chord, KeyScope::Editor) && appKeyFilterTyping(watched))
        return QObject::eventFilter(watched, event);
    // Go to definition belongs to the code view with the focus (a file
    // card's editor, a patch pane); anywhere else the key does nothing.
    if (chord && DefinitionLinker::isGoChord(*chord)) {
        // The key goes to the focus of the window it came to, which is the
        // application's focus only while that window is the active one: with
        // no window manager to hand activation back when a sheet closes, no
        // window is, and the keys still come.
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            if (auto* window = qobject_cast<QWindow*>(watched)) focus = qobject_cast<QWidget*>(window->focusObject());
            else focus = qobject_cast<QWidget*>(watched);
        }
        if (auto* linker = DefinitionLinker::servingKeys(focus); linker && !press->isAutoRepeat()) linker->goAtCaret();
        return true;
    }
    const auto command = chord ? AppShortcuts::commandFor(*chord) : std::nullopt;
    if (!command) return QObject::eventFilter(watched, event);
    // A held key repeats: the command runs once, the repeats are swallowed.
    if (press->isAutoRepeat() || !dispatch_) return true;
    return dispatch_(*command) || QObject::eventFilter(watched, event);
}

}  // namespace tolvan::ui
