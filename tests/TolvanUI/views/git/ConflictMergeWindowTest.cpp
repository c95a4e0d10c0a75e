/*
 * Runs the conflict merge window inside the git dialogs and checks how it follows the merge held
 * by the questions model. A click or key in the window is recorded by the fixture as a cancel,
 * apply or open, and MergeView's cancelDecides then closes the merge or asks first. The other
 * answers are played by the cases themselves, which copy the held merge, change a field and set it
 * again. The session is shared by pointer, so a pick made through v.merge reaches the window too,
 * and v.settle() must run before the outcome is checked.
 */
#include "TolvanUI/views/git/ConflictMergeWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include "TolvanCore/text/TextMerge.h"
#include "TolvanUI/models/git/questions/GitDialogTexts.h"
#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/merge/FileMergeView.h"
#include "tests/TolvanUI/views/git/GitDialogsViewFixture.h"

namespace tolvan::ui::testing {
namespace {

ConflictMerge conflictMergeWindowMerge() {
    // Both sides change the line b of the same base, one to ours and one to theirs, so the merge
    // has a conflict to pick from.
    FileMergeSession::Labels labels{"Ours", "main", "Ours", "Theirs", "feature", "Theirs"};
    auto session = std::make_shared<FileMergeSession>(std::nullopt, labels,
                                                      TextMerge::merge("a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"));
    ConflictMerge merge;
    merge.checkout = "shop";
    merge.path = "src/cart.txt";
    merge.session = session;
    merge.etag = "e1";
    // The result as it stood on opening. A cancel compares against it to tell whether there is
    // work to lose.
    merge.opened = session->resultText().toStdString();
    return merge;
}

// The window over a model that decides a cancel as the window model does:
// unchanged work or a forced cancel closes, changed work asks first.
struct MergeView : GitDialogsView {
    // The merge member is initialised before this body runs, and cancelDecides is in place before
    // the window can show.
    MergeView() {
        cancelDecides = [this](const ConflictMerge& shown, bool force) {
            const auto& held = questions().conflictMerge();
            // A cancel for a merge that is gone, or that is no longer the held one, changes
            // nothing.
            if (!held || held->id() != shown.id()) return;
            if (force || held->session->resultText().toStdString() == held->opened) {
                questions().setConflictMerge(std::nullopt);
                return;
            }
            // The copy shares the session, so setting it again keeps the picks and adds only the
            // question.
            ConflictMerge asking = *held;
            asking.askCancel = true;
            questions().setConflictMerge(asking);
        };
        questions().setConflictMerge(merge);
        settle();
    }
    ConflictMergeWindow* window() const { return dialogs->conflictMergeWindow(); }
    // Null once no merge window is shown, as qobject_cast passes null through. Cases rely on this
    // to see that the window closed.
    FileMergeView* view() const {
        return qobject_cast<FileMergeView*>(dialogs->shown(GitDialogs::Dialog::ConflictMerge));
    }
    // Needs a live session with at least one conflict. The id also serves as an index into
    // parts().
    int conflictId() const { return merge.session->conflictIDs().front(); }

    ConflictMerge merge = conflictMergeWindowMerge();
};

TEST(ConflictMergeWindow, OpensWithoutABarAndCancelWithNothingChangedCloses) {
    MergeView v;
    ASSERT_NE(v.view(), nullptr);
    EXPECT_TRUE(v.view()->isVisible());
    EXPECT_EQ(v.view()->title(), QStringLiteral("cart.txt"));
    EXPECT_FALSE(v.window()->errorBar()->isVisibleTo(v.view()));
    EXPECT_FALSE(v.window()->noteBar()->isVisibleTo(v.view()));
    QTest::keyClick(v.view(), Qt::Key_Escape);
    v.settle();
    ASSERT_EQ(v.cancels.size(), 1u);
    // The recorded name joins checkout and path with a colon. false means the cancel was not
    // forced.
    EXPECT_EQ(v.cancels[0], std::make_pair(std::string("shop:src/cart.txt"), false));
    EXPECT_FALSE(v.questions().conflictMerge());
    EXPECT_EQ(v.view(), nullptr);
}

// The model lets go of the merge before the window goes, so the window's
// own copy holds the last of the session and lets go of it while the
// window is being destroyed: that must not close the window a second time.
TEST(ConflictMergeWindow, AWindowHoldingTheLastOfItsMergeClosesOnce) {
    MergeView v;
    QPointer<FileMergeView> view = v.view();
    ASSERT_TRUE(view);
    QSignalSpy finished(view.data(), &QDialog::finished);
    // Drops the fixture's own reference, so after the model clears its merge only the window still
    // holds the session. conflictId() must not be called from here on.
    v.merge.session.reset();
    QTest::keyClick(view, Qt::Key_Escape);
    v.settle();
    // deleteLater() posts a DeferredDelete event, which is delivered here by hand so that the
    // window is really destroyed before the counts are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
    EXPECT_FALSE(v.questions().conflictMerge());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(v.cancels.size(), 1u);
}

TEST(ConflictMergeWindow, ChangedWorkAsksBeforeItIsDropped) {
    MergeView v;
    v.merge.session->choose(FileMergeSession::Pick::Yours, v.conflictId());
    // Makes sure the pick changed the result. With equal texts the cancel would close at once and
    // no question would come.
    ASSERT_NE(v.merge.session->resultText().toStdString(), v.merge.opened);
    QPointer<FileMergeView> view = v.view();
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    v.settle();
    // The window stays; the question shows over it.
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    QMessageBox* question = v.window()->dropQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Drop the merge of cart.txt?"));
    // Enter and Escape both lead to the answer that keeps the work.
    EXPECT_EQ(question->defaultButton(), question->escapeButton());

    QTest::keyClick(question, Qt::Key_Escape);  // Keep Merging
    v.settle();
    ASSERT_TRUE(v.questions().conflictMerge());
    // The flag must be cleared with the answer, so that the next cancel can raise the question
    // again, as it does below.
    EXPECT_FALSE(v.questions().conflictMerge()->askCancel);
    EXPECT_EQ(v.window()->dropQuestion(), nullptr);
    EXPECT_EQ(v.merge.session->parts()[static_cast<std::size_t>(v.conflictId())].pick, FileMergeSession::Pick::Yours);
    EXPECT_TRUE(view->isVisible());

    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    v.settle();
    ASSERT_NE(v.window()->dropQuestion(), nullptr);
    QTest::mouseClick(GitAlertBox::button(v.window()->dropQuestion(), GitDialogTexts::kDropMerge), Qt::LeftButton);
    v.settle();
    // Dropping sends a second, forced cancel, which closes without comparing the texts.
    EXPECT_EQ(v.cancels.back(), std::make_pair(std::string("shop:src/cart.txt"), true));
    EXPECT_FALSE(v.questions().conflictMerge());
    // The window may be hidden and still wait for its deletion, so either state counts as closed.
    EXPECT_TRUE(!view || !view->isVisible());
}

TEST(ConflictMergeWindow, TheBarFollowsTheFailedApply) {
    struct Case {
        const char* name;
        bool changedOnDisk;
    };
    // Only a file changed on disk offers Reload and Overwrite. A busy checkout shows the error
    // alone.
    for (const Case& c : {Case{"changed on disk", true}, Case{"busy", false}}) {
        SCOPED_TRACE(c.name);
        MergeView v;
        v.merge.session->choose(FileMergeSession::Pick::Disk, v.conflictId());
        QTest::mouseClick(v.view()->applyButton(), Qt::LeftButton);
        v.settle();
        ASSERT_EQ(v.applies.size(), 1u);
        // false stands for an apply that does not overwrite. The Overwrite button below sends the
        // same name with true.
        EXPECT_EQ(v.applies[0], std::make_pair(std::string("shop:src/cart.txt"), false));
        EXPECT_TRUE(v.view()->isVisible());  // the model closes it on success
        // Plays the model's part after a failed apply: the same merge comes back with an error,
        // and its session is the same object.
        ConflictMerge failed = *v.questions().conflictMerge();
        failed.error = c.changedOnDisk ? "cart.txt changed on disk since the window opened." : "Shop is busy.";
        failed.changedOnDisk = c.changedOnDisk;
        v.questions().setConflictMerge(failed);
        v.settle();
        ConflictMergeWindow* window = v.window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->errorBar()->isVisibleTo(v.view()));
        EXPECT_EQ(window->errorLabel()->text(), QString::fromStdString(*failed.error));
        EXPECT_EQ(window->reloadButton()->isVisibleTo(v.view()), c.changedOnDisk);
        EXPECT_EQ(window->overwriteButton()->isVisibleTo(v.view()), c.changedOnDisk);
        // The same merge updates in place: the picks stay.
        EXPECT_EQ(v.merge.session->parts()[static_cast<std::size_t>(v.conflictId())].pick,
                  FileMergeSession::Pick::Disk);
        if (!c.changedOnDisk) continue;
        QTest::mouseClick(window->overwriteButton(), Qt::LeftButton);
        v.settle();
        EXPECT_EQ(v.applies.back(), std::make_pair(std::string("shop:src/cart.txt"), true));
        // The window is still there after the overwrite, since nothing here reports success.
        // Reload gives up this merge and asks for the same checkout and path to be opened anew.
        QTest::mouseClick(window->reloadButton(), Qt::LeftButton);
        v.settle();
        EXPECT_FALSE(v.questions().conflictMerge());
        ASSERT_EQ(v.opens.size(), 1u);
        EXPECT_EQ(v.opens[0], std::make_pair(std::string("shop"), std::string("src/cart.txt")));
    }
}

TEST(ConflictMergeWindow, SaysWhenTheFileOnDiskHasNoMarkersLeft) {
    MergeView v;
    // The note has a bar of its own, apart from the error bar, and shows just as long as diskNote
    // holds a text.
    ConflictMerge noted = *v.questions().conflictMerge();
    noted.diskNote = "cart.txt on disk has no conflict markers left.";
    v.questions().setConflictMerge(noted);
    v.settle();
    ASSERT_NE(v.window(), nullptr);
    EXPECT_TRUE(v.window()->noteBar()->isVisibleTo(v.view()));
    EXPECT_EQ(v.window()->noteLabel()->text(), QStringLiteral("cart.txt on disk has no conflict markers left."));
    noted.diskNote.reset();
    v.questions().setConflictMerge(noted);
    v.settle();
    EXPECT_FALSE(v.window()->noteBar()->isVisibleTo(v.view()));
}

TEST(ConflictMergeWindow, AFreshMergeOfTheSameFileReplacesTheWindow) {
    MergeView v;
    QPointer<FileMergeView> first = v.view();
    v.merge.session->choose(FileMergeSession::Pick::Yours, v.conflictId());
    // Same checkout, path and etag as the first, but a new session. That is enough for a new
    // window, where the updates above kept theirs.
    ConflictMerge fresh = conflictMergeWindowMerge();
    v.questions().setConflictMerge(fresh);
    v.settle();
    EXPECT_TRUE(!first || !first->isVisible());
    ASSERT_NE(v.view(), nullptr);
    // Holds as well when the first window is already deleted, since its pointer then reads null.
    EXPECT_NE(v.view(), first.data());
    EXPECT_EQ(v.view()->session(), fresh.session.get());
    EXPECT_FALSE(v.window()->errorBar()->isVisibleTo(v.view()));
    // Replacing a window is not a cancel, even with a pick made in the old one: nothing is
    // reported and no question is asked.
    EXPECT_TRUE(v.cancels.empty());
}

}  // namespace
}  // namespace tolvan::ui::testing
