/*
 * Checks which strips, buttons and texts the edit bar shows as the editor behind it changes, and
 * what its clicks and Ctrl+S set off. The harness joins a fixture's editor to a bar in a real
 * window and supplies the host's save callback, which counts its calls and starts the writer's
 * save. Tests change the editor or click a button, drain ManualClock, then read the bar. Holding
 * back a writeRows reply with deferNext keeps a save in progress long enough to look at it.
 */
#include "TolvanUI/views/grid/GridEditBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/support/GridBarFixture.h"

namespace tolvan::ui::testing {
namespace {

// A bar in a shown window, with a host save that runs the editor's save.
struct GridEditBarHarness {
    // The callbacks capture this, so the harness must stay where it was built.
    explicit GridEditBarHarness(DBAccess access) : f(access) {
        bar = new GridEditBar(
            f.editor, [this]() -> const GridData& { return f.data; },
            [this] {
                // Counts requests that reach the host, which is separate from the number of
                // writeRows calls on the client.
                ++saves;
                auto task = f.editor.writer().save();
            },
            &window);
        window.resize(900, 80);
        window.show();
        // Qt matches window shortcuts against the active window, which the Ctrl+S test depends on.
        QApplication::setActiveWindow(&window);
    }

    // Declared before window so that it is destroyed after it: the window deletes the bar as its
    // child while the editor the bar refers to still exists.
    GridBarFixture f;
    QWidget window;
    GridEditBar* bar = nullptr;
    int saves = 0;
};

TEST(GridEditBar, ShowsTheHintUntilSomethingIsStagedThenTheCountAndButtons) {
    GridEditBarHarness h(DBAccess::Preview);
    EXPECT_TRUE(h.bar->editStrip()->isVisible());
    EXPECT_FALSE(h.bar->warningStrip()->isVisible());
    EXPECT_FALSE(h.bar->refusalStrip()->isVisible());
    EXPECT_TRUE(h.bar->countLabel()->text().startsWith(QStringLiteral("Double-click or Enter edits a cell")));
    EXPECT_FALSE(h.bar->previewButton()->isVisible());
    EXPECT_FALSE(h.bar->saveButton()->isVisible());

    h.f.stageName(0, "Bea");
    ManualClock::drain();
    EXPECT_EQ(h.bar->countLabel()->text(), QStringLiteral("1 change"));
    EXPECT_TRUE(h.bar->previewButton()->isVisible());
    EXPECT_TRUE(h.bar->revertButton()->isVisible());
    EXPECT_TRUE(h.bar->saveButton()->isVisible());
    EXPECT_EQ(h.bar->saveButton()->title(), QStringLiteral("Save: Preview"));
    // The tooltip follows the access mode: with preview first, the save is described as a run that
    // is rolled back until Apply.
    EXPECT_EQ(h.bar->saveButton()->toolTip(),
              QStringLiteral("Runs the changes and rolls them back. Apply writes them (Ctrl+S)."));
    EXPECT_FALSE(h.bar->errorLabel()->isVisible());
}

// Read-only access hides the refusal strip too, while a target that cannot be edited swaps the
// edit strip for the reason.
TEST(GridEditBar, ReadOnlyShowsNothingAndARefusedTargetSaysWhy) {
    GridEditBarHarness readOnly(DBAccess::ReadOnly);
    EXPECT_FALSE(readOnly.bar->editStrip()->isVisible());
    EXPECT_FALSE(readOnly.bar->refusalStrip()->isVisible());

    GridEditBarHarness refused(DBAccess::Direct);
    refused.f.editor.reset(GridEditor::Target(std::unexpected(EditTarget::NotEditable{"There is no key."})),
                           DBAccess::Direct);
    ManualClock::drain();
    EXPECT_FALSE(refused.bar->editStrip()->isVisible());
    ASSERT_TRUE(refused.bar->refusalStrip()->isVisible());
    EXPECT_NE(refused.bar->refusalStrip()->findChildren<QLabel*>().size(), 0);
    // The strip may hold several labels, so one of them must carry the reason as its exact text.
    bool named = false;
    for (QLabel* label : refused.bar->refusalStrip()->findChildren<QLabel*>())
        named = named || label->text() == QStringLiteral("There is no key.");
    EXPECT_TRUE(named);
}

TEST(GridEditBar, PreviewRevertAndSaveCallTheEditorOrTheHost) {
    GridEditBarHarness h(DBAccess::Direct);
    h.f.stageName(0, "Bea");
    ManualClock::drain();

    QTest::mouseClick(h.bar->previewButton(), Qt::LeftButton);
    // Preview opens the sheet with the one statement but no result, and the client sees no write.
    ASSERT_TRUE(h.f.editor.writer().sheet().has_value());
    EXPECT_FALSE(h.f.editor.writer().sheet()->result.has_value());
    EXPECT_EQ(h.f.editor.writer().sheet()->statements.size(), 1u);
    EXPECT_EQ(h.f.client->callCount("writeRows"), 0u);
    h.f.editor.writer().closeSheet();

    // A failed write leaves its error; Revert drops it with the edits.
    h.f.client->fail("writeRows", tolvan::testing::FakeFailure::Conflict);
    QTest::mouseClick(h.bar->saveButton(), Qt::LeftButton);
    ManualClock::drain();
    // The save click went through the host callback, and the writer's error then appears word for
    // word in the bar.
    EXPECT_EQ(h.saves, 1);
    ASSERT_TRUE(h.f.editor.writer().error().has_value());
    EXPECT_TRUE(h.bar->errorLabel()->isVisible());
    EXPECT_EQ(h.bar->errorLabel()->text(), *h.f.editor.writer().error());

    QTest::mouseClick(h.bar->revertButton(), Qt::LeftButton);
    ManualClock::drain();
    EXPECT_TRUE(h.f.editor.edits().isEmpty());
    EXPECT_FALSE(h.f.editor.writer().error().has_value());
    EXPECT_FALSE(h.bar->errorLabel()->isVisible());
    EXPECT_FALSE(h.bar->saveButton()->isVisible());
}

TEST(GridEditBar, WhileAWriteRunsThereIsASpinnerAndNoButtonWorks) {
    GridEditBarHarness h(DBAccess::Direct);
    h.f.stageName(1, "Cy");
    // Set before the click, so that the write stays unanswered and isSaving can be observed.
    h.f.client->deferNext("writeRows");
    QTest::mouseClick(h.bar->saveButton(), Qt::LeftButton);
    ManualClock::drain();
    ASSERT_TRUE(h.f.editor.writer().isSaving());
    EXPECT_TRUE(h.bar->spinner()->isVisible());
    EXPECT_FALSE(h.bar->saveButton()->isEnabled());
    EXPECT_FALSE(h.bar->previewButton()->isEnabled());
    EXPECT_FALSE(h.bar->revertButton()->isEnabled());
    // Qt ignores clicks on a disabled button, so the edits being written cannot be reverted
    // halfway.
    QTest::mouseClick(h.bar->revertButton(), Qt::LeftButton);
    EXPECT_FALSE(h.f.editor.edits().isEmpty());

    h.f.client->releaseAll();
    ManualClock::drain();
    EXPECT_FALSE(h.bar->spinner()->isVisible());
    EXPECT_TRUE(h.f.editor.edits().isEmpty());
    // Compares the first 12 characters, the length of "Double-click", to show that the hint is
    // back once the edits are gone.
    EXPECT_EQ(h.bar->countLabel()->text().left(12), QStringLiteral("Double-click"));
}

TEST(GridEditBar, CtrlSSavesOnlyInTheActiveCard) {
    const struct Case {
        const char* name;
        bool active;
        int saves;
    } cases[] = {
        {"active card", true, 1},
        {"another card is active", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditBarHarness h(DBAccess::Direct);
        // The active flag decides whether the shortcut saves; the staged edit is the same in both
        // cases, so nothing else can explain the different counts.
        h.bar->setActive(c.active);
        h.f.stageName(0, "Bea");
        h.f.client->deferNext("writeRows");
        ManualClock::drain();
        // The help names the key either way.
        EXPECT_TRUE(h.bar->saveButton()->toolTip().contains(QStringLiteral("(Ctrl+S)")));
        // The key goes to the window and not to the bar, and the count is read without a drain
        // because the host callback runs during the key press.
        QTest::keyClick(&h.window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(h.saves, c.saves);
        h.f.client->releaseAll();
        ManualClock::drain();
    }
}

TEST(GridEditBar, WarningStripDiscardsAndSettles) {
    GridEditBarHarness h(DBAccess::Preview);
    int settled = 0;
    // The callback stands for settling the warning; it must run exactly once, after Discard.
    h.f.editor.markElsewhere(GridEditor::Elsewhere::Changed, [&settled] { ++settled; });
    h.f.stageName(0, "Bea");
    ManualClock::drain();
    ASSERT_TRUE(h.bar->warningStrip()->isVisible());
    EXPECT_EQ(h.bar->warningSaveButton()->title(), QStringLiteral("Save: Preview"));
    // Unlike the bar's own save button, this one gives no help text and so names no shortcut.
    EXPECT_TRUE(h.bar->warningSaveButton()->toolTip().isEmpty());
    QTest::mouseClick(h.bar->discardButton(), Qt::LeftButton);
    ManualClock::drain();
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(h.f.editor.edits().isEmpty());
    EXPECT_FALSE(h.bar->warningStrip()->isVisible());
}

}  // namespace
}  // namespace tolvan::ui::testing
