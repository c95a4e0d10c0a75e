#pragma once
// When a key press of Escape clears the window's active card, and what a
// mouse press inside the workspace column does to it. The view reports what
// it found under the pointer or in the focus; the rules decide. Pure.

#include <optional>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class Workspace;

struct EscapeSituation {
    bool modifiers = false;      // Shift, Ctrl, Alt or Super held
    bool fieldEditor = false;    // a line edit, spin box or editable combo box has the focus
    bool handlesEscape = false;  // the focus widget takes Escape itself (the data grid)
    bool childWindow = false;    // a popup or dialog of the window is visible
};

namespace ActiveCardRules {

// True when Escape clears the active card (and takes the key focus from the
// card's view); the key is then consumed. Otherwise it is delivered as usual.
bool escapeClears(const EscapeSituation& situation);
// A press on the card `card` (none: on the workspace outside every card).
void pressed(Workspace& workspace, const std::optional<Uuid>& card);
// The key focus moved into the card `card`.
void focusEntered(Workspace& workspace, const Uuid& card);

}  // namespace ActiveCardRules
}  // namespace tolvan::ui
