#pragma once
// The names of the window palette's colours. The values, light and dark, are
// PaletteColors'; a name alone is enough for data that only says which
// colour a thing takes (a card kind's row, a sidebar tab).

namespace tolvan::ui {

// In the order the palette declares them. Sidebar, Muted, Added and
// HighlightFill are second names of Canvas, Secondary, Green and SelectedFill.
// Edge, last, is the outline of things that must stand off what is behind
// them in both looks: card frames and the frames, check boxes and menu
// separators the widget style draws. Line is a hairline that may fade; Edge
// is opaque and keeps a contrast of at least 1.5:1 against the canvas, the
// surface and the panel.
// clang-format off
enum class PaletteRole {
    Canvas, Sidebar, Surface, Panel, Line, FaintLine, Ink, Secondary, Muted, Accent,
    SelectedFill, StrongFill, SubtleFill, Shadow, AccentFill, OnAccentFill, EditorHighlight,
    Red, Purple, Blue, Steel, Orange, Pink, Slate, Grey, Green, Added, Amber,
    SyntaxKeyword, SyntaxString, SyntaxNumber, SyntaxComment, SyntaxFunction, SyntaxVariable, SyntaxType,
    AddedFill, RemovedFill, AddedWord, RemovedWord, AddedMark, RemovedMark, HighlightFill, Edge,
};
// clang-format on

}  // namespace tolvan::ui
