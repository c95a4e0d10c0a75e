#pragma once
// The key sequences a keymap command's chords stand for, for a window's own
// QShortcut of that command; a chord on Return also answers the keypad's
// Enter, and the other way round. Sequences are built from the chord's key
// and modifiers, never from its text: QKeySequence reads no "Super". GUI
// thread only.

#include <string_view>

#include <QKeySequence>
#include <QList>

namespace tolvan {
struct KeyChord;
}

namespace tolvan::ui {

// The sequence one chord stands for: Ctrl is Ctrl, Alt Alt, Super Meta.
// Empty for double Shift and for keys no sequence can hold.
QKeySequence chordKeySequence(const KeyChord& chord);
QList<QKeySequence> commandKeySequences(std::string_view commandId);

}  // namespace tolvan::ui
