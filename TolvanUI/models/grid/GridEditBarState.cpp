/*
 * Works in two steps: facts reads the editor and its writer into a plain snapshot, and make turns
 * a snapshot into the bar's state without touching the editor, so what is shown can be followed
 * from the snapshot alone.
 */
#include "TolvanUI/models/grid/GridEditBarState.h"

#include "TolvanUI/models/grid/GridEditTexts.h"
#include "TolvanUI/models/grid/GridEditor.h"

namespace tolvan::ui {

GridEditBarState GridEditBarState::make(const Facts& facts) {
    GridEditBarState state;
    state.shown = facts.canEdit || facts.notEditableReason.has_value();
    if (state.shown) state.warning = facts.elsewhereText;
    // Edit wins when both facts are set, so a reason is not shown while cells can be edited.
    if (facts.canEdit) state.strip = Strip::Edit;
    else if (facts.notEditableReason) {
        state.strip = Strip::Refusal;
        state.refusal = *facts.notEditableReason;
    }
    state.access = facts.access;
    state.staged = facts.staged;
    state.countText = facts.staged ? facts.changesText : GridEditTexts::idleHint();
    state.error = facts.error;
    state.saving = facts.saving;
    state.saveTitle = GridEditTexts::saveTitle(facts.access);
    state.saveHelp = GridEditTexts::saveHelp(facts.access);
    state.saveEnabled = !facts.saving;
    state.previewEnabled = !facts.saving;
    state.revertEnabled = !facts.saving;
    // All three must hold: the chord is bound in the active card alone, and there only with
    // something staged in the edit strip.
    state.saveKeyBound = facts.isActive && state.strip == Strip::Edit && facts.staged;
    return state;
}

GridEditBarState::Facts GridEditBarState::facts(const GridEditor& editor, bool isActive) {
    Facts facts;
    facts.access = editor.access();
    facts.canEdit = editor.canEdit();
    facts.notEditableReason = editor.notEditableReason();
    facts.staged = !editor.edits().isEmpty();
    facts.changesText = editor.changesText();
    facts.elsewhereText = editor.elsewhereText();
    facts.error = editor.writer().error();
    facts.saving = editor.writer().isSaving();
    facts.isActive = isActive;
    return facts;
}

}  // namespace tolvan::ui
