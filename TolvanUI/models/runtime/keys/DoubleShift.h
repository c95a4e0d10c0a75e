#pragma once
// Shift tapped twice on its own: two releases of a Shift that was held with
// no other modifier, less than 0.35 s apart, with no key pressed between
// them. The app-wide key filter and the key recorder feed it every change of
// the held modifiers and tell it of every other key. Plain state; one owner,
// one thread.

#include <optional>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {

class DoubleShift {
public:
    static constexpr double kWindowSeconds = 0.35;

    // The modifiers held (Shift, Ctrl, Alt, Super) after a modifier key went
    // down or up, at `seconds` (the event's time). True when this release
    // completes a double Shift; the next tap then starts a new pair.
    bool modifiersChanged(KeyModifiers held, double seconds);
    // Any other key: the count starts again.
    void reset();

private:
    bool armed_ = false;                 // Shift alone is, or was just, held
    std::optional<double> lastShiftUp_;  // the last clean release, none after a firing
};

}  // namespace tolvan::ui
