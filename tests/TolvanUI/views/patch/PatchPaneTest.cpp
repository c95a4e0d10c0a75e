/*
 * Drives a whole patch pane through a card model with a fake client and a controllable work queue,
 * and checks what is shown, remembered and sent. Selecting a file, toggling a hunk or changing the
 * layout goes to the model, and the pane follows once `drain` has run the pending work, so the
 * tests drain before they look. Clicks and keys take the opposite way: they enter at the text view
 * or gutter and are read back from the model, the recorded stage requests or the opened links.
 * Documents and panes can be replaced by such a step, so rows are looked up again afterwards.
 */
#include "TolvanUI/views/patch/PatchPane.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/views/patch/PatchGutter.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui::testing {
namespace {

// Six hunks of ten long changed lines each, every 100 lines of a 700-line
// file; `word` starts every line, so answers can be told apart.
GitFileDiff patchPaneDiff(const std::string& path, const std::string& word = "w") {
    GitFileDiff file;
    file.path = path;
    for (int h = 0; h < 6; ++h) {
        std::string body;
        for (int i = 0; i < 10; ++i)
            body += "-" + word + " old " + std::to_string(i) + " " + std::string(150, 'x') + "\n";
        for (int i = 0; i < 10; ++i)
            body += "+" + word + " new " + std::to_string(i) + " " + std::string(150, 'y') + "\n";
        file.hunks.push_back(patchtest::hunk(100 * h + 50, 10, 100 * h + 50, 10, body));
    }
    file.newLines = 700;
    return file;
}

// A card with two files and the pane that shows it, ready to use when the constructor returns.
// `card` is declared before `pane` because the pane works on the card's model and has to be
// destroyed first.
struct PaneRig {
    DiffCard card;
    std::unique_ptr<PatchPane> pane;
    std::vector<DiffStageRequest> staged;

    explicit PaneRig(std::optional<GitStatus> status = std::nullopt) {
        // Set before the load, which selects the first file and so asks for its diff. The fifth
        // argument of the call is the path, so each file gets a diff under its own name.
        card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
            return patchPaneDiff(call.args.at(4).get<std::string>());
        });
        card.model->staging().setOnStage([this](const DiffStageRequest& r) { staged.push_back(r); });
        // Permissions are granted only when a status is given, so the tests that pass none do not
        // set up staging.
        if (status) card.model->staging().setPermissions(true, true, false);
        card.load(diffSummary("HEAD", "WORKTREE", {"a.c", "b.c"}), status);
        pane = std::make_unique<PatchPane>(*card.model);
        pane->resize(600, 300);
        pane->show();
        // Runs the queued work, so the first file's document is in the pane before a test reads
        // it.
        card.drain();
    }
    PatchScrollView& first() const { return *pane->panes().at(0); }
    const PatchDocument& doc(std::size_t i = 0) const { return *pane->panes().at(i)->textView()->document(); }
    void select(const std::string& path) {
        card.model->fileLoads().selectFile(path);
        card.drain();
    }
    // The middle of the first `what` in `row` of the first pane.
    QPoint at(int row, const QString& what) const {
        // `what` has to occur in the row: its index is added to the row's start to find the
        // character, and a missing text is not caught here.
        const PatchTextView& text = *first().textView();
        const int offset = doc().starts()[static_cast<std::size_t>(row)] +
                           static_cast<int>(doc().rowText(row).toString().indexOf(what));
        return text.characterRect(offset).center().toPoint();
    }
    // Looked up by id in the document now shown, because folding a hunk removes rows and so moves
    // the headers after it.
    int headerRow(int hunk) const { return doc().index().at(PatchRowID::header(hunk)); }
    // The distance from the top of the visible part down to the row, negative once the row has
    // scrolled past it. Comparing it before and after a change shows whether the row stayed in
    // place on screen.
    double offsetOf(int row) const { return first().textView()->rect(row).top() - first().visibleTop(); }
};

TEST(PatchPane, ShowsTheSelectedFilesDocumentsAndDropsALateAnswerForAnotherFile) {
    PaneRig rig;
    ASSERT_EQ(rig.pane->shownPath(), "a.c");  // the first file is selected by the load
    ASSERT_EQ(rig.pane->panes().size(), 1u);
    const auto cached = rig.card.model->patch().documents("a.c", {});
    ASSERT_TRUE(cached);
    EXPECT_EQ(rig.pane->documents(), *cached);  // the model's very documents
    EXPECT_EQ(rig.first().textView()->document(), cached->front());
    EXPECT_TRUE(rig.doc().text().contains(QStringLiteral("w new 0")));

    rig.select("b.c");
    EXPECT_EQ(rig.pane->shownPath(), "b.c");
    EXPECT_EQ(rig.first().textView()->document()->side(), PatchDocument::Side::Unified);

    // b.c's rebuild is still running when the card goes back to a.c: its
    // answer shows nothing.
    rig.card.work->holding = true;
    // With the queue holding, the rebuild stays in `held` instead of running.
    rig.card.model->patch().toggleHunk("b.c", 0);
    ASSERT_EQ(rig.card.work->held.size(), 1u);
    // Holding ends before a.c is selected, so a.c's own work runs while the rebuild of b.c remains
    // held. Releasing that one later makes it the late answer.
    rig.card.work->holding = false;
    rig.select("a.c");
    ASSERT_EQ(rig.pane->shownPath(), "a.c");
    const auto shown = rig.pane->documents();
    rig.card.work->releaseOne();
    rig.card.drain();
    EXPECT_EQ(rig.pane->shownPath(), "a.c");
    EXPECT_EQ(rig.pane->documents(), shown);
}

TEST(PatchPane, GoingToAnotherFileAndBackReopensThePlaceAtTheLeftEdge) {
    PaneRig rig;
    rig.first().verticalScrollBar()->setValue(500);
    rig.first().horizontalScrollBar()->setValue(120);
    const auto left = rig.pane->currentAnchor();
    ASSERT_TRUE(left);

    rig.select("b.c");
    EXPECT_EQ(rig.first().visibleTop(), 0);  // a file never shown starts at the top
    rig.first().verticalScrollBar()->setValue(200);

    rig.select("a.c");
    // Leaving a file stores its anchor in the model. Coming back restores the vertical place, 500,
    // but not the horizontal one: 120 becomes 0.
    EXPECT_EQ(rig.card.model->patch().scrollMemory().at("a.c"), *left);
    EXPECT_EQ(rig.first().visibleTop(), 500);
    EXPECT_EQ(rig.first().horizontalScrollBar()->value(), 0);
    rig.select("b.c");
    EXPECT_EQ(rig.first().visibleTop(), 200);

    // Hiding the pane keeps the place too.
    rig.first().verticalScrollBar()->setValue(260);
    rig.pane->hide();
    EXPECT_EQ(rig.card.model->patch().scrollMemory().at("b.c"), rig.pane->currentAnchor());
}

TEST(PatchPane, CollapsingAHunkByItsHeaderKeepsTheHeaderInPlace) {
    PaneRig rig;
    const int header = rig.headerRow(2);
    // Leaves the header 40 pixels below the top, so a pane that jumped to the header or to the
    // start of the file would fail the comparison.
    rig.first().scrollToY(rig.first().textView()->rect(header).top() - 40, false);
    const double before = rig.offsetOf(header);
    QTest::mouseClick(rig.first().textView(), Qt::LeftButton, {}, rig.at(header, QStringLiteral("@@")));
    rig.card.drain();
    ASSERT_EQ(rig.card.model->files().states().at("a.c").collapsed, std::set<int>{2});
    ASSERT_TRUE(rig.doc().isCollapsedHeader(rig.headerRow(2)));
    // The fold built a new document, so the header's row is asked for again instead of reusing
    // `header`.
    EXPECT_NEAR(rig.offsetOf(rig.headerRow(2)), before, 1.0);
}

TEST(PatchPane, AClickOnAHunksStageLabelReachesTheModelWithTheHunkAsShown) {
    GitStatus status;
    GitStatusEntry entry = diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified);
    status.entries = {entry};
    PaneRig rig(status);
    // The entry has a change in the working tree and none staged, so stage and discard are offered
    // and unstage is not.
    ASSERT_EQ(rig.doc().hunkActions(),
              (std::vector<GitStageCommand>{GitStageCommand::Stage, GitStageCommand::Discard}));
    const int header = rig.headerRow(3);
    QTest::mouseClick(rig.first().textView(), Qt::LeftButton, {}, rig.at(header, QStringLiteral("stage")));
    ASSERT_EQ(rig.staged.size(), 1u);
    const DiffStageRequest& sent = rig.staged[0];
    const GitHunk& shown = rig.card.model->files().diffs().at("a.c").hunks[3];
    EXPECT_EQ(sent.request.command, GitStageCommand::Stage);
    EXPECT_EQ(sent.request.paths, std::vector<std::string>{"a.c"});
    // The request names the hunk by its four numbers, here 350, 10, 350, 10 for hunk 3, and also
    // carries the hunk itself, so that it can be compared with the current diff before it is sent.
    EXPECT_EQ(sent.request.hunk, (GitHunkRange{shown.oldStart, shown.oldCount, shown.newStart, shown.newCount}));
    ASSERT_TRUE(sent.hunk);
    EXPECT_EQ(*sent.hunk, shown);
    // What the window checks before it sends holds for the diff shown.
    EXPECT_FALSE(GitActions::hunkRefusal(rig.card.model->files().diffs().at("a.c"), sent));

    // "s" stages the hunk at the caret and moves the caret to the next one.
    rig.staged.clear();
    rig.first().textView()->setFocus();
    rig.first().scrollToY(rig.first().textView()->rect(rig.headerRow(1)).top(), false);
    // The row after the header is the hunk's first line, so the caret is inside hunk 1 and not on
    // its label.
    rig.first().textView()->setCaret(rig.doc().starts()[static_cast<std::size_t>(rig.headerRow(1)) + 1]);
    QTest::keyClick(rig.first().textView(), Qt::Key_S);
    ASSERT_EQ(rig.staged.size(), 1u);
    EXPECT_EQ(*rig.staged[0].hunk, rig.card.model->files().diffs().at("a.c").hunks[1]);
    EXPECT_EQ(rig.doc().row(rig.first().textView()->caret()), rig.headerRow(2));
    EXPECT_NEAR(rig.offsetOf(rig.headerRow(2)), 2, 1);  // brought into view
    // With the caret off screen, "s" takes the hunk at the top.
    rig.first().scrollToY(rig.first().textView()->rect(rig.headerRow(4)).top() + 20, false);
    // The caret was left on header 2, which is now above the visible part. The top of the pane is
    // 20 pixels into hunk 4, so that hunk is staged.
    QTest::keyClick(rig.first().textView(), Qt::Key_S);
    ASSERT_EQ(rig.staged.size(), 2u);
    EXPECT_EQ(*rig.staged[1].hunk, rig.card.model->files().diffs().at("a.c").hunks[4]);
    // "u" is not on offer for a file with nothing staged: nothing is sent.
    QTest::keyClick(rig.first().textView(), Qt::Key_U);
    EXPECT_EQ(rig.staged.size(), 2u);
}

// Folding or unfolding a hunk leaves its labels in place: a click where
// "stage" stood stages the hunk, folded or not, and folds nothing.
TEST(PatchPane, AHunksStageLabelStaysAndStagesAfterTheHunkIsFoldedOrUnfolded) {
    GitStatus status;
    status.entries = {diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)};
    PaneRig rig(status);
    // Taken once, before any folding: each pass clicks this same point, as a user would who does
    // not move the pointer.
    const QPoint stage = rig.at(rig.headerRow(2), QStringLiteral("stage"));
    const std::set<int> none;
    const struct Case {
        const char* name;
        std::set<int> folded;  // after the click on the header
    } cases[] = {{"folded", {2}}, {"unfolded", none}, {"folded again", {2}}};
    // The cases depend on their order, because each click on the header toggles the fold left by
    // the one before: none, {2}, none, {2}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(rig.first().textView(), Qt::LeftButton, {}, rig.at(rig.headerRow(2), QStringLiteral("@@")));
        rig.card.drain();
        ASSERT_EQ(rig.card.model->files().states().at("a.c").collapsed, c.folded);
        EXPECT_EQ(rig.at(rig.headerRow(2), QStringLiteral("stage")), stage);
        rig.staged.clear();
        QTest::mouseClick(rig.first().textView(), Qt::LeftButton, {}, stage);
        rig.card.drain();
        ASSERT_EQ(rig.staged.size(), 1u);
        EXPECT_EQ(*rig.staged[0].hunk, rig.card.model->files().diffs().at("a.c").hunks[2]);
        // The click on the label must not count as a click on the header too, which would have
        // toggled the fold.
        EXPECT_EQ(rig.card.model->files().states().at("a.c").collapsed, c.folded);
    }
}

TEST(PatchPane, SplitLayoutShowsBothSidesNextToEachOtherScrollingTogether) {
    PaneRig rig;
    rig.card.model->patch().setLayout(PatchLayout::Split);
    rig.card.drain();
    ASSERT_EQ(rig.pane->panes().size(), 2u);
    // These refer to the panes of the split layout, so they are used only until the layout goes
    // back to unified.
    PatchScrollView& left = *rig.pane->panes()[0];
    PatchScrollView& right = *rig.pane->panes()[1];
    EXPECT_EQ(left.textView()->document()->side(), PatchDocument::Side::Old);
    EXPECT_EQ(right.textView()->document()->side(), PatchDocument::Side::New);
    // The 600 pixels are split into 299, a gap of one, and 300.
    EXPECT_EQ(left.geometry(), QRect(0, 0, 299, 300));
    EXPECT_EQ(right.geometry(), QRect(300, 0, 300, 300));

    const struct Case {
        const char* name;
        PatchScrollView* leader;
        PatchScrollView* follower;
        int y;
    } cases[] = {
        {"the old side leads", &left, &right, 400},
        {"the new side leads", &right, &left, 150},
    };
    // Either side can lead. The second case goes from 400 back to 150, so the follower has to move
    // again and cannot pass by standing still.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.leader->verticalScrollBar()->setValue(c.y);
        EXPECT_EQ(c.leader->verticalScrollBar()->value(), c.y);
        EXPECT_EQ(c.follower->verticalScrollBar()->value(), c.y);
    }
    // Each side keeps its own horizontal place.
    left.horizontalScrollBar()->setValue(80);
    EXPECT_EQ(right.horizontalScrollBar()->value(), 0);

    // Back to one pane, at the same reading place.
    const auto place = rig.pane->currentAnchor();
    rig.card.model->patch().setLayout(PatchLayout::Unified);
    rig.card.drain();
    ASSERT_EQ(rig.pane->panes().size(), 1u);
    EXPECT_EQ(rig.first().geometry(), QRect(0, 0, 600, 300));
    ASSERT_TRUE(place);
    const auto now = rig.pane->currentAnchor();
    ASSERT_TRUE(now);
    // The anchors are compared by row ids and not by pixels, since the same line stands at
    // different heights in the two layouts.
    EXPECT_EQ(now->ids, place->ids);
}

TEST(PatchPane, BlameGoesToTheNewSideOnlyAndAClickOnItOpensTheCommit) {
    PaneRig rig;
    std::vector<GitLink> opened;
    rig.card.model->setOpen([&](const GitLink& link) { opened.push_back(link); });
    GitBlame blame;
    blame.runs.push_back(GitBlameRun{"1234567890abcdef", "1234567", "ann", "2024-01-01", "Fix it", 1, 700});
    // The answer has to be in place before the toggle, which asks the client for the blame.
    rig.card.client->answer("blame", blame);
    rig.card.model->blame().toggle();
    rig.card.drain();
    ASSERT_TRUE(rig.first().gutter()->blame());
    EXPECT_EQ(rig.first().gutter()->blame()->runs, blame.runs);

    rig.card.model->patch().setLayout(PatchLayout::Split);
    rig.card.drain();
    ASSERT_EQ(rig.pane->panes().size(), 2u);
    // Blame describes lines of the new file, so the old side has none to show.
    EXPECT_FALSE(rig.pane->panes()[0]->gutter()->blame());
    ASSERT_TRUE(rig.pane->panes()[1]->gutter()->blame());

    PatchGutter& gutter = *rig.pane->panes()[1]->gutter();
    // Lines in a hunk count from zero and the ten removed ones come first, so 10 is the first
    // added line.
    const int line = rig.doc(1).index().at(PatchRowID::line(0, 10));  // an added line, in the run
    const QRectF row = rig.pane->panes()[1]->textView()->rect(line);
    // Half the blame width lands in the blame column. Subtracting the visible top turns the row's
    // place in the text into a height in the gutter.
    QTest::mouseClick(&gutter, Qt::LeftButton, {},
                      QPoint(static_cast<int>(gutter.blameWidth() / 2),
                             static_cast<int>(row.center().y() - rig.pane->panes()[1]->visibleTop())));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], GitLink::commit("1234567890abcdef", std::string("Fix it")));

    // The second toggle switches blame off, and the gutter must drop it.
    rig.card.model->blame().toggle();
    rig.card.drain();
    EXPECT_FALSE(rig.pane->panes()[1]->gutter()->blame());
}

}  // namespace
}  // namespace tolvan::ui::testing
