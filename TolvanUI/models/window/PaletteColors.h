#pragma once
// The window palette as plain data: every named colour with its light and
// dark value, the colour of each card kind and of each commit-graph lane.
// Views turn a value into a QColor at paint time, so a change of theme needs
// only a repaint. Pure functions; any thread.

#include <cstdint>
#include <span>

#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

// One side of a palette colour: sRGB as 0xRRGGBB and an opacity in 0...1.
struct PaletteValue {
    std::uint32_t rgb = 0;
    double opacity = 1.0;
    bool operator==(const PaletteValue&) const = default;
};

// In the order the palette declares them. Sidebar, Muted, Added and
// HighlightFill are second names of Canvas, Secondary, Green and SelectedFill.
// Edge, last, is the outline of things that must stand off what is behind
// them in both looks: card frames and the frames, check boxes and menu
// separators the widget style draws. Line is a hairline that may fade; Edge
// is opaque and keeps a contrast of at least 1.5:1 against the canvas, the
// surface and the panel.
enum class PaletteRole {
    Canvas, Sidebar, Surface, Panel, Line, FaintLine, Ink, Secondary, Muted, Accent,
    SelectedFill, StrongFill, SubtleFill, Shadow, AccentFill, OnAccentFill, EditorHighlight,
    Red, Purple, Blue, Steel, Orange, Pink, Slate, Grey, Green, Added, Amber,
    SyntaxKeyword, SyntaxString, SyntaxNumber, SyntaxComment, SyntaxFunction, SyntaxVariable, SyntaxType,
    AddedFill, RemovedFill, AddedWord, RemovedWord, AddedMark, RemovedMark, HighlightFill, Edge,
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
