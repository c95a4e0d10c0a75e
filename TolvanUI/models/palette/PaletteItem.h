#pragma once
// One entry of the command palette as a source of the window model builds
// it: what it shows and what choosing it does. The palette filters, scores
// and ranks entries against the typed text; a source only builds them.
// Tones name theme colours that the view resolves for light and dark.
// Plain value; actions run on the GUI thread and hold their models weakly.

#include <functional>
#include <optional>
#include <string>

#include <QString>

namespace tolvan::ui {

struct PaletteItem {
    enum class Group { Actions, Branches };
    enum class Tone { Orange, Green, Amber };

    std::string id;
    Group group = Group::Actions;
    QString title;
    QString subtitle;
    Tone tone = Tone::Orange;
    std::string symbol;  // an icon name of the icon theme
    std::function<void()> run;
    std::optional<std::function<void()>> split;  // the same in the split column
    bool writes = false;                         // a Git write to a remote
    // Chosen, the palette puts `seed` in its field, scoped to `scope`.
    std::optional<QString> seed;
    std::optional<std::string> scope;
};

}  // namespace tolvan::ui
