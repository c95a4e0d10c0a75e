#pragma once
// The key sequences a keymap command's default chords stand for, for a
// window's own QShortcut of that command; a chord on Return also answers
// the keypad's Enter, and the other way round. GUI thread only.

#include <string_view>

#include <QKeySequence>
#include <QList>

namespace tolvan::ui {

QList<QKeySequence> commandKeySequences(std::string_view commandId);

}  // namespace tolvan::ui
