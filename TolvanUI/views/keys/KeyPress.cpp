/*
 * Translates Qt key events into the keymap's own chord and modifier types. chordOf handles
 * ordinary presses, while heldAfter answers only for modifier keys, so an empty result from it
 * tells a caller to treat the event as an ordinary key.
 */
#include "TolvanUI/views/keys/KeyPress.h"

#include <cstdint>

#include <QKeyEvent>

#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {

std::optional<KeyChord> KeyPress::chordOf(const QKeyEvent& event) {
    return KeyText::chordFromKeyPress(event.key(), event.modifiers());
}

std::optional<KeyModifiers> KeyPress::heldAfter(const QKeyEvent& event) {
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
    // Sets or clears the key's own bit whatever Qt reported. Pressing Shift with Ctrl held gives
    // Command and Shift whether or not the event already counted Shift, and releasing it gives
    // Command alone in both cases.
    const auto bit = static_cast<std::uint8_t>(own);
    held.rawValue = event.type() == QEvent::KeyPress ? static_cast<std::uint8_t>(held.rawValue | bit)
                                                     : static_cast<std::uint8_t>(held.rawValue & ~bit);
    return held;
}

}  // namespace tolvan::ui
