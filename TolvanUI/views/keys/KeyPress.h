#pragma once
// What a key event stands for in keymap terms: the chord a press names, read
// from the key's unshifted character, and the modifiers held after a
// modifier key goes down or up. Every view that reads keys itself (the
// app-wide filter, the code views, the shortcuts recorder) reads them here,
// so they agree on a chord. GUI thread only.

#include <optional>

#include "TolvanCore/workspace/KeyChord.h"

class QKeyEvent;

namespace tolvan::ui {

struct KeyPress {
    // The chord a key press stands for, from the key's unshifted character.
    static std::optional<KeyChord> chordOf(const QKeyEvent& event);
    // For a modifier key's press or release: the modifiers held after it.
    // None for any other key.
    static std::optional<KeyModifiers> heldAfter(const QKeyEvent& event);
};

}  // namespace tolvan::ui
