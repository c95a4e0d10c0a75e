/*
 * Checks what the edit bar shows for a given state of the grid editor. The tests drive a real
 * GridEditor, turn it into facts with GridEditBarState::facts, and hand those to
 * GridEditBarState::make, whose result is compared field by field. The result describes one
 * moment, so a new one is built after the editor has changed. Tests that save go through the
 * fixture's fake client and drain ManualClock before they look at the outcome.
 */
#include "TolvanUI/models/grid/GridEditBarState.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/grid/GridEditTexts.h"
#include "tests/TolvanUI/support/GridBarFixture.h"

namespace tolvan::ui::testing {
namespace {

using Strip = GridEditBarState::Strip;

// Read-only access wins over the target: even a refused target gives no strip, no refusal text and
// a hidden bar. The refusal shows only where the access would otherwise allow edits.
TEST(GridEditBarState, StripsByAccessAndTarget) {
    const struct Case {
        const char* name;
        DBAccess access;
        bool editable;
        Strip strip;
        bool shown;
    } cases[] = {
        {"read-only, editable target", DBAccess::ReadOnly, true, Strip::None, false},
        {"read-only, refused target", DBAccess::ReadOnly, false, Strip::None, false},
        {"preview, editable", DBAccess::Preview, true, Strip::Edit, true},
        {"direct, refused", DBAccess::Direct, false, Strip::Refusal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditor editor;
        // A target is either editable or an unexpected value that carries the reason. That reason
        // has to come back word for word as the refusal text.
        if (c.editable) editor.reset(GridEditor::Target(GridBarFixture::target()), c.access);
        else editor.reset(GridEditor::Target(std::unexpected(EditTarget::NotEditable{"There is no key."})), c.access);
        const auto state = GridEditBarState::make(GridEditBarState::facts(editor, true));
        EXPECT_EQ(state.strip, c.strip);
        EXPECT_EQ(state.refusal, c.strip == Strip::Refusal ? QStringLiteral("There is no key.") : QString());
        EXPECT_EQ(state.shown, c.shown);
        EXPECT_FALSE(state.warning.has_value());
    }
}

TEST(GridEditBarState, CountHintButtonsAndTheSaveKey) {
    GridBarFixture f(DBAccess::Preview);
    // Reads the live editor on each call, so the same call gives a new answer once more edits are
    // staged.
    auto state = [&f](bool active) { return GridEditBarState::make(GridEditBarState::facts(f.editor, active)); };
    EXPECT_FALSE(state(true).staged);
    EXPECT_EQ(state(true).countText, GridEditTexts::idleHint());
    EXPECT_FALSE(state(true).saveKeyBound);

    f.stageName(0, "Bea");
    // The last argument is the loaded text that the edit is measured against. "10" differs from
    // "1", so the edit is kept.
    f.editor.setCell(0, 0, CellEdit::value(std::string("10")), std::string("1"));
    EXPECT_EQ(state(true).countText, QStringLiteral("1 change"));  // two cells of one row
    // Row 0 already counts for its two edited cells. Marking it deleted too keeps it at one
    // change, because rows are counted, not edits.
    f.editor.toggleDeleted({0}, {});
    EXPECT_EQ(state(true).countText, QStringLiteral("1 change"));
    // A new row counts by itself: edited row 0 plus this one gives 2.
    f.editor.addRow();
    const auto staged = state(true);
    EXPECT_EQ(staged.countText, QStringLiteral("2 changes"));
    EXPECT_TRUE(staged.staged);
    EXPECT_EQ(staged.saveTitle, QStringLiteral("Save: Preview"));
    EXPECT_TRUE(staged.saveKeyBound);
    // The save key needs both staged edits and the active flag. It was unbound above when active
    // with nothing staged, and is unbound here with edits but not active.
    EXPECT_FALSE(state(false).saveKeyBound);
    EXPECT_TRUE(staged.previewEnabled && staged.revertEnabled && staged.saveEnabled);
}

TEST(GridEditBarState, WhileSavingOnlyTheSpinnerWorks) {
    GridBarFixture f(DBAccess::Direct);
    f.stageName(1, "Cy");
    // Holds back the reply to the next writeRows call, so it must come before save(). Otherwise
    // the save would not stay in flight for the checks below.
    f.client->deferNext("writeRows");
    auto save = f.editor.writer().save();
    ASSERT_TRUE(f.editor.writer().isSaving());
    const auto saving = GridEditBarState::make(GridEditBarState::facts(f.editor, true));
    EXPECT_TRUE(saving.saving);
    EXPECT_FALSE(saving.saveEnabled);
    EXPECT_FALSE(saving.previewEnabled);
    EXPECT_FALSE(saving.revertEnabled);
    // The edits stay staged, and counted, until the reply arrives. Only the buttons change in the
    // meantime.
    EXPECT_EQ(saving.countText, QStringLiteral("1 change"));
    // The reply is let go first, then the drain lets the waiting save run to its end. A direct
    // save commits, so nothing is staged afterwards.
    f.client->releaseAll();
    ManualClock::drain();
    const auto done = GridEditBarState::make(GridEditBarState::facts(f.editor, true));
    EXPECT_FALSE(done.saving);
    EXPECT_FALSE(done.staged);
    EXPECT_EQ(done.saveTitle, QStringLiteral("Save"));
}

TEST(GridEditBarState, PreviewWaitingForApplyKeepsTheEditsAndTheButtons) {
    GridBarFixture f(DBAccess::Preview);
    f.stageName(2, "Di");
    f.answerWithPreview();
    auto save = f.editor.writer().save();
    ManualClock::drain();
    // The sheet must already hold a result, or the checks below would look at a save that had not
    // yet been previewed.
    ASSERT_TRUE(f.editor.writer().sheet() && f.editor.writer().sheet()->result);
    const auto waiting = GridEditBarState::make(GridEditBarState::facts(f.editor, true));
    // A preview was rolled back, so its edits are not written yet and must stay staged. The save
    // itself is over, which is why saving is false and the button works again.
    EXPECT_TRUE(waiting.staged);
    EXPECT_FALSE(waiting.saving);
    EXPECT_EQ(waiting.countText, QStringLiteral("1 change"));
    EXPECT_TRUE(waiting.saveEnabled);
}

TEST(GridEditBarState, NoWarningWithoutABar) {
    GridBarFixture f(DBAccess::Direct);
    f.stageName(0, "Bea");
    f.editor.markElsewhere(GridEditor::Elsewhere::Changed, [] {});
    EXPECT_TRUE(GridEditBarState::make(GridEditBarState::facts(f.editor, true)).warning);
    // Going read-only hides the bar, and the warning that was just shown has to go with it.
    f.editor.setAccess(DBAccess::ReadOnly, [] { return std::nullopt; });
    const auto readOnly = GridEditBarState::make(GridEditBarState::facts(f.editor, true));
    EXPECT_FALSE(readOnly.shown);
    EXPECT_FALSE(readOnly.warning);
}

TEST(GridEditBarState, WarningWhileChangedOrClosedElsewhere) {
    GridBarFixture f(DBAccess::Preview);
    // The mark is set before there are edits. It gives no warning alone, but it is remembered and
    // shows as soon as something is staged.
    f.editor.markElsewhere(GridEditor::Elsewhere::Closed, [] {});
    EXPECT_FALSE(GridEditBarState::make(GridEditBarState::facts(f.editor, true)).warning);  // nothing staged
    f.stageName(0, "Bea");
    f.stageName(1, "Cy");
    // Edits in rows 0 and 1 make the count of 2 in the text.
    const auto state = GridEditBarState::make(GridEditBarState::facts(f.editor, true));
    ASSERT_TRUE(state.warning);
    EXPECT_EQ(*state.warning, QStringLiteral("This card was closed on another device and has 2 unsaved changes. "
                                             "Save or Discard, then it closes here too."));
    // Reverting leaves nothing staged, and that alone is enough to hide the warning.
    f.editor.revert();
    EXPECT_FALSE(GridEditBarState::make(GridEditBarState::facts(f.editor, true)).warning);
}

}  // namespace
}  // namespace tolvan::ui::testing
