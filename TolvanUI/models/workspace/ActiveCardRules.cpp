/*
 * Decides from plain flags whether Escape clears the active card, and passes presses and focus
 * moves on to the workspace.
 */
#include "TolvanUI/models/workspace/ActiveCardRules.h"

#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui::ActiveCardRules {

bool escapeClears(const EscapeSituation& s) {
    return !s.modifiers && !s.fieldEditor && !s.handlesEscape && !s.childWindow;
}

void pressed(Workspace& workspace, const std::optional<Uuid>& card) {
    if (card) workspace.activateInPlace(*card);
    else workspace.setActiveId(std::nullopt);
}

// Focus moving within the active card makes no workspace call.
void focusEntered(Workspace& workspace, const Uuid& card) {
    if (workspace.activeId() != card) workspace.setActive(card);
}

}  // namespace tolvan::ui::ActiveCardRules
