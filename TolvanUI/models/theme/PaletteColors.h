#pragma once
// The window palette as plain data: every named colour with its light and
// dark value, the colour of each card kind and of each commit-graph lane.
// Views turn a value into a QColor at paint time, so a change of theme needs
// only a repaint. Pure functions; any thread.

#include <cstdint>
#include <span>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/runtime/PaletteRole.h"

namespace tolvan::ui {

// One side of a palette colour: sRGB as 0xRRGGBB and an opacity in 0...1.
struct PaletteValue {
    std::uint32_t rgb = 0;
    double opacity = 1.0;
    bool operator==(const PaletteValue&) const = default;
};

class PaletteColors {
public:
    static constexpr int kToneCount = 6;

    static PaletteValue value(PaletteRole role, bool dark);
    static std::span<const PaletteRole> allRoles();
    // The colour that marks a card of `kind` (badges, rail, switcher).
    static PaletteRole kindRole(CardKind kind);
    // One of the six lane tones (index taken modulo 6).
    static PaletteValue tone(int index, bool dark);
    // Lane 0 is the secondary text colour; lane n >= 1 takes tone (n - 1) mod 6.
    static PaletteValue laneColor(int lane, bool dark);
};

}  // namespace tolvan::ui
