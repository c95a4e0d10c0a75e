#include "TolvanUI/views/shell/AppKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/runtime/KeymapStore.h"
#include "TolvanUI/models/shell/AppShortcuts.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"

namespace tolvan::ui {

AppKeyFilter::AppKeyFilter(Dispatch dispatch, QObject* parent) : QObject(parent), dispatch_(std::move(dispatch)) {}

std::optional<KeyChord> AppKeyFilter::chordOf(const QKeyEvent& event) {
    return KeyText::chordFromKeyPress(event.key(), event.modifiers());
}

std::optional<KeyModifiers> AppKeyFilter::heldAfter(const QKeyEvent& event) {
    KeyModifier own;
    switch (event.key()) {
    case Qt::Key_Shift: own = KeyModifier::Shift; break;
    case Qt::Key_Control: own = KeyModifier::Command; break;
    case Qt::Key_Alt: own = KeyModifier::Option; break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: own = KeyModifier::Control; break;
    default: return std::nullopt;
    }
    // Platforms differ on whether a modifier key's own event already counts
    // it as held: the event's type says.
    const Qt::KeyboardModifiers mods = event.modifiers();
    KeyModifiers held;
    if (mods & Qt::ShiftModifier) held.insert(KeyModifier::Shift);
    if (mods & Qt::ControlModifier) held.insert(KeyModifier::Command);
    if (mods & Qt::AltModifier) held.insert(KeyModifier::Option);
    if (mods & Qt::MetaModifier) held.insert(KeyModifier::Control);
    const auto bit = static_cast<std::uint8_t>(own);
    held.rawValue = event.type() == QEvent::KeyPress ? static_cast<std::uint8_t>(held.rawValue | bit)
                                                      : static_cast<std::uint8_t>(held.rawValue & ~bit);
    return held;
}

bool AppKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    // The shortcuts sheet is recording a key: every key is its.
    if (KeymapStore::shared().recording()) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<const QKeyEvent*>(event);
    if (const auto held = heldAfter(*press)) {
        if (!press->isAutoRepeat() && doubleShift_.modifiersChanged(*held, press->timestamp() / 1000.0)) {
            if (const auto command = KeymapStore::shared().command(KeyChord::doubleShift(), KeyScope::App);
                command && dispatch_)
                dispatch_(QString::fromStdString(*command));
        }
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    doubleShift_.reset();
    const auto chord = chordOf(*press);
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
    // Go to definition belongs to the code view with the focus (a file
    // card's editor, a patch pane); anywhere else the key does nothing.
    if (chord && DefinitionLinker::isGoChord(*chord)) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) focus = qobject_cast<QWidget*>(watched);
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
