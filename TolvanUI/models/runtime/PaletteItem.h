#pragma once
// One entry of the command palette as a source of the window model builds
// it: what it shows and what choosing it does. The palette filters, scores
// and ranks entries against the typed text; a source only builds them.
// Tones name theme colours that the view resolves for light and dark; a
// source whose colour is its own (history's environments) sets `tint`.
// Plain value; actions run on the GUI thread and hold their models weakly.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "TolvanUI/models/runtime/FuzzyKey.h"

namespace tolvan::ui {

// A colour in the light and in the dark appearance, as "#RRGGBB".
struct PaletteTint {
    QString light;
    QString dark;
    bool operator==(const PaletteTint&) const = default;
};

struct PaletteItem {
    // In declaration order; PaletteGroups gives titles and prefixes.
    enum class Group { Actions, Cards, Investigations, Tables, Branches, Files, Symbols, History };
    enum class Tone {
        Orange,  // diff orange
        Green,
        Amber,
        Blue,       // table blue
        Purple,     // query purple
        Pink,       // file pink
        Slate,      // shell slate
        Gray,       // note gray
        Secondary,  // secondary gray
        Function,   // the syntax colours of symbols
        Variable,
        Number,
        Type,
    };

    std::string id;
    Group group = Group::Actions;
    QString title;
    QString subtitle;
    Tone tone = Tone::Orange;
    std::string symbol;  // an icon name of the icon theme
    std::function<void()> run;
    std::optional<std::function<void()>> split;  // the same in the split column
    bool writes = false;                         // changes something rather than opening a card
    // Chosen, the palette puts `seed` in its field, scoped to `scope`.
    std::optional<QString> seed;
    std::optional<std::string> scope;
    std::optional<QString> runLabel;  // the primary action's name for the footer
    std::optional<std::function<void()>> alternate;
    std::optional<QString> alternateLabel;
    std::optional<std::string> repo;  // the repository of a branch entry
    // Ranked by this as is, never matched; from a search that ranked already.
    std::optional<std::int64_t> score;
    std::optional<FuzzyKey> key;  // the title's key, made once by the source
    std::optional<PaletteTint> tint;
};

}  // namespace tolvan::ui
