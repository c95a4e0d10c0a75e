/*
 * A tap counts when the modifiers drop to none straight from Shift alone.
 */
#include "TolvanUI/models/runtime/keys/DoubleShift.h"

namespace tolvan::ui {

bool DoubleShift::modifiersChanged(KeyModifiers held, double seconds) {
    const KeyModifiers four(static_cast<std::uint8_t>(held.rawValue & 0x0f));
    if (four.rawValue != 0) {
        armed_ = four == KeyModifiers{KeyModifier::Shift};
        return false;
    }
    if (!armed_) return false;
    armed_ = false;
    if (lastShiftUp_ && seconds - *lastShiftUp_ < kWindowSeconds) {
        lastShiftUp_.reset();
        return true;
    }
    // A late tap starts a new pair: releases at 1.0, 1.5 and 1.7 s fire on the third.
    lastShiftUp_ = seconds;
    return false;
}

void DoubleShift::reset() {
    armed_ = false;
    lastShiftUp_.reset();
}

}  // namespace tolvan::ui
