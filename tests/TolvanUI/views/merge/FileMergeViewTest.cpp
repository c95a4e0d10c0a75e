/*
 * Drives the merge window with key and mouse events and checks the session behind it, what the
 * window shows, and what it reports to its owner. MergeWindow builds the merge, then the session,
 * then the view over it, and every case starts from a fresh one. A pick made with a button or by
 * typing lands in the session, and the summary, Apply button, row fills and scroll target follow
 * from there. Two counters take the owner's place, which lets a test tell applying, cancelling and
 * neither apart.
 */
#include "TolvanUI/views/merge/FileMergeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/merge/FileMergeCell.h"
#include "TolvanUI/views/merge/FileMergeEditor.h"
#include "TolvanUI/views/merge/FileMergeRow.h"
#include "TolvanUI/views/merge/FileMergeTakeButton.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui {
namespace {

using Pick = FileMergeSession::Pick;

// Twelve shared lines, a conflict, one shared line, a conflict at the end
// of a file without a final break: parts 0 (folded), 1, 2 and 3.
struct MergeWindow {
    int applied = 0;
    int cancelled = 0;
    // Members are destroyed in reverse order, so the view goes before the session and the
    // preferences it was built on. Keep this order when adding fields.
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    std::unique_ptr<FileMergeSession> session;
    std::unique_ptr<FileMergeView> view;

    MergeWindow() {
        std::string shared;
        for (int i = 1; i <= 12; ++i) shared += "s" + std::to_string(i) + "\n";
        FileDiskChange change;
        change.file.path = "src/notes.txt";
        // The arguments are the common text, yours and the disk's. Both sides change "a" and "end"
        // in different ways, which makes parts 1 and 3 conflicts, while "mid" is the same in all
        // three and becomes part 2.
        change.result =
            TextMerge::merge(shared + "a\nmid\nend", shared + "mine\nmid\nmine end", shared + "disk\nmid\ndisk end");
        session = FileMergeSession::labelsForDisk(change, change.result);
        // The callbacks capture this, so a MergeWindow has to stay where it was built.
        view = std::make_unique<FileMergeView>(
            *session, "notes.txt", [this] { ++applied; }, [this] { ++cancelled; }, *prefs);
        view->show();
        view->activateWindow();
        (void)QTest::qWaitForWindowActive(view.get());
    }
};

TEST(FileMergeView, OpensWithEveryConflictOpenAndApplyRefused) {
    MergeWindow w;
    // A conflict's id is its part number, which is also what row(), parts() and choose() take in
    // the tests below.
    ASSERT_EQ(w.session->conflictIDs(), (std::vector<int>{1, 3}));
    EXPECT_EQ(w.view->summaryLabel()->text().toStdString(), "2 conflicts, 2 to pick");
    EXPECT_FALSE(w.view->applyButton()->isEnabled());
    EXPECT_EQ(w.view->applyButton()->toolTip().toStdString(), "Pick a side for every conflict first.");
    EXPECT_EQ(w.view->row(0)->kind(), FileMergeLayout::RowKind::Folded);
    EXPECT_EQ(w.view->row(1)->kind(), FileMergeLayout::RowKind::Conflict);
    EXPECT_EQ(w.view->row(2)->kind(), FileMergeLayout::RowKind::Clean);
    EXPECT_EQ(w.view->row(1)->editor()->placeholderText().toStdString(), "Take a side, or type");
    EXPECT_EQ(w.view->row(1)->takeButton(Pick::Disk)->text().toStdString(), "Take Disk");
    EXPECT_EQ(w.view->row(3)->sideLabel(true)->text().toStdString(), "mine end");
    // An empty target means the view was not asked to scroll; opening the window does not count as
    // a move to a conflict.
    EXPECT_FALSE(w.view->scrollTarget().has_value());

    // Ctrl+Enter with conflicts open hands nothing to the owner and says why.
    QTest::keyClick(w.view.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.applied, 0);
    EXPECT_TRUE(w.view->isVisible());
    EXPECT_EQ(w.view->noteLabel()->text().toStdString(), "Pick a side for every conflict first.");
    // A direct call goes round the disabled button and the shortcut, so the refusal has to come
    // from applyResult() itself.
    w.view->applyResult();
    EXPECT_EQ(w.applied, 0);
}

TEST(FileMergeView, TakingSidesSettlesConflictsAndApplies) {
    MergeWindow w;
    // The last conflict is settled first, so the pick lands on a conflict that is not current and
    // the scroll can be seen.
    FileMergeRow* last = w.view->row(3);
    QTest::mouseClick(last->takeButton(Pick::Disk), Qt::LeftButton);
    EXPECT_EQ(w.session->parts()[3].pick, Pick::Disk);
    EXPECT_TRUE(last->takeButton(Pick::Disk)->isSelected());
    EXPECT_FALSE(last->takeButton(Pick::Yours)->isSelected());
    // Columns run 0 for yours, 1 for the result and 2 for the disk. The side passed over gets
    // RemovedFill and the one taken gets AddedFill.
    EXPECT_EQ(last->column(0)->fill()->role, PaletteRole::RemovedFill);
    EXPECT_EQ(last->column(2)->fill()->role, PaletteRole::AddedFill);
    EXPECT_EQ(last->editor()->toPlainText().toStdString(), "disk end");
    // Taking a side of a conflict that was not current scrolls to it.
    EXPECT_EQ(w.session->current(), 3);
    EXPECT_EQ(w.view->scrollTarget(), last->y());
    EXPECT_EQ(w.view->summaryLabel()->text().toStdString(), "2 conflicts, 1 to pick");

    QTest::mouseClick(w.view->row(1)->takeButton(Pick::Both), Qt::LeftButton);
    EXPECT_EQ(w.view->summaryLabel()->text().toStdString(), "2 conflicts, all picked");
    EXPECT_TRUE(w.view->applyButton()->isEnabled());
    EXPECT_EQ(w.view->applyButton()->toolTip().toStdString(), "Put the result into the card (Ctrl+Enter).");

    QTest::keyClick(w.view.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.applied, 1);
    EXPECT_EQ(w.cancelled, 0);
    EXPECT_EQ(w.view->result(), QDialog::Accepted);
    std::string shared;
    for (int i = 1; i <= 12; ++i) shared += "s" + std::to_string(i) + "\n";
    // Both puts yours before the disk's, giving "mine" then "disk"; "mid" is shared, and "disk
    // end" closes the text without a line break because no input ended in one.
    EXPECT_EQ(w.session->resultText().toStdString(), shared + "mine\ndisk\nmid\ndisk end");
}

TEST(FileMergeView, TypingSettlesWithoutScrollingAndKeepsTheEnd) {
    MergeWindow w;
    FileMergeRow* last = w.view->row(3);
    last->editor()->setFocus();
    QTest::keyClicks(last->editor(), "typed");
    EXPECT_EQ(w.session->parts()[3].pick, Pick::Typed);
    EXPECT_TRUE(last->typedLabel()->isVisibleTo(w.view.get()));
    EXPECT_EQ(last->column(1)->fill()->role, PaletteRole::AddedFill);
    // Typing takes neither side, so yours keeps its open-conflict colour and just the result
    // column turns to AddedFill.
    EXPECT_EQ(last->column(0)->fill()->role, PaletteRole::Amber);
    // The caret is in conflict 3 while conflict 1 stays current: following the typing with a
    // scroll would move the editor under the user's hands.
    EXPECT_FALSE(w.view->scrollTarget().has_value());
    EXPECT_EQ(w.session->current(), 1);
    // The end of a file without a final break gets none from typing, and a
    // typed break stays in the editor.
    QTest::keyClick(last->editor(), Qt::Key_Return);
    EXPECT_EQ(w.session->parts()[3].text.toStdString(), "typed\n");
    EXPECT_EQ(last->editor()->toPlainText().toStdString(), "typed\n");
}

TEST(FileMergeView, PreviousAndNextStepThroughConflicts) {
    MergeWindow w;
    // Steps wrap at both ends: from 1 down to 3, down again to 1, then up to 3. The cases share
    // one window and each starts where the one before ended, so their order matters.
    const struct Case {
        Qt::Key key;
        int current;
    } cases[] = {{Qt::Key_Down, 3}, {Qt::Key_Down, 1}, {Qt::Key_Up, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        QTest::keyClick(w.view.get(), c.key, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(w.session->current(), c.current);
        EXPECT_EQ(w.view->scrollTarget(), w.view->row(c.current)->y());
        EXPECT_EQ(w.view->row(c.current)->bar()->fill()->opacity, 0.16);
    }
    QTest::mouseClick(w.view->nextButton(), Qt::LeftButton);
    EXPECT_EQ(w.session->current(), 1);
    // The highlight moves with the current conflict: Next wrapped from 3 to 1, and row 3 drops
    // from 0.16 back to 0.08.
    EXPECT_EQ(w.view->row(3)->bar()->fill()->opacity, 0.08);
}

TEST(FileMergeView, AFoldedRunStaysOpenOnceShown) {
    MergeWindow w;
    ASSERT_NE(w.view->row(0)->foldButton(), nullptr);
    // Of the twelve shared lines s1 to s3 and s10 to s12 stay in view, which leaves 12 - 3 - 3 = 6
    // in the fold.
    EXPECT_EQ(w.view->row(0)->foldButton()->text().toStdString(), "··· 6 unchanged lines");
    QTest::mouseClick(w.view->row(0)->foldButton(), Qt::LeftButton);
    EXPECT_EQ(w.view->row(0)->kind(), FileMergeLayout::RowKind::Clean);
    // A pick elsewhere changes the session, and the view's update after it must not fold the run
    // again.
    w.session->choose(Pick::Yours, 1);
    EXPECT_EQ(w.view->row(0)->kind(), FileMergeLayout::RowKind::Clean);
}

TEST(FileMergeView, CancelAndLettingGoCloseWithoutApplying) {
    {
        MergeWindow w;
        QTest::keyClick(w.view.get(), Qt::Key_Escape);
        EXPECT_EQ(w.cancelled, 1);
        EXPECT_EQ(w.applied, 0);
        EXPECT_FALSE(w.view->isVisible());
    }
    {
        MergeWindow w;
        QTest::mouseClick(w.view->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(w.cancelled, 1);
    }
    {
        MergeWindow w;
        // The session goes away under an open window. The window closes without calling either
        // callback, and a later applyResult() has to do nothing, as there is no session left to
        // read.
        w.session.reset();
        EXPECT_FALSE(w.view->isVisible());
        EXPECT_EQ(w.cancelled, 0);
        EXPECT_EQ(w.applied, 0);
        w.view->applyResult();
        EXPECT_EQ(w.applied, 0);
    }
}

// Light and dark: one conflict taken, one still open, the fold above them.
// Light and dark: one conflict taken, one still open, the fold above them;
// the whole window's text reads as a person sees it, nothing cut.
TEST(FileMergeView, Screenshots) {
    // Each entry is one line read across the whole window, its pieces joined by spaces. A shared
    // line therefore appears three times, once for each column.
    QStringList expected{QStringLiteral("Merge notes.txt 2 conflicts, 1 to pick Previous Next"),
                         QStringLiteral("Yours Unsaved in the card Result Editable On Disk Now")};
    for (const char* line : {"s1", "s2", "s3"}) expected << QStringLiteral("%1 %1 %1").arg(QLatin1String(line));
    expected << QStringLiteral("\u00b7\u00b7\u00b7 6 unchanged lines");
    for (const char* line : {"s10", "s11", "s12"}) expected << QStringLiteral("%1 %1 %1").arg(QLatin1String(line));
    // Conflict 1 was taken as yours, so its row reads yours, result, disk: "mine mine disk".
    // Conflict 2 is still open, so the placeholder stands between its two sides.
    expected << QStringLiteral("Take Yours Conflict 1 of 2 Take Both Take Disk") << QStringLiteral("mine mine disk")
             << QStringLiteral("mid mid mid") << QStringLiteral("Take Yours Conflict 2 of 2 Take Both Take Disk")
             << QStringLiteral("mine end Take a side, or type disk end")
             << QStringLiteral(
                    "The result goes into the card unsaved. A save writes it over the disk version shown "
                    "here. Cancel Apply");
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette belongs to the whole application. It is set before the window is built, and
        // the light one is put back after the loop for the tests that follow.
        QApplication::setPalette(ThemeController::palette(look));
        MergeWindow w;
        w.session->choose(Pick::Yours, 1);
        // Lets the updates queued by the pick run before the picture is taken.
        QApplication::processEvents();
        const testing::Shot shot = testing::takeShot(*w.view, look);
        testing::saveShot(shot, QStringLiteral("merge-window"), QStringLiteral("one-taken"));
        testing::expectSoundShot(shot);
        EXPECT_EQ(shot.lines(w.view.get(), w.view.get()), expected);
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui
