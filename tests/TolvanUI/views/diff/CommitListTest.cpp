/*
 * Drives a CommitList over a faked diff card holding 40 commits and checks what a user would see:
 * the passing rows, the count, the menu, the load states and the screenshots. ListView sets the
 * canned answers first, then builds and shows the view, then loads the card, so the view watches
 * the whole load. After a click, typed text or a released answer the tests call settle, because
 * the rows, labels and hooks are read once the card's queued work and Qt's events have run.
 * Expected commits come from the model's summary or from listCommits, which returns the same list
 * at each call.
 */
#include "TolvanUI/views/diff/CommitList.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/diff/CommitRows.h"
#include "TolvanUI/views/diff/CommitRowsModel.h"
#include "TolvanUI/views/diff/CommitSearchField.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui::testing {
namespace {

// 40 commits of main..topic; every thirteenth is a release by Grace.
std::vector<GitCommit> listCommits() {
    std::vector<GitCommit> out;
    for (int i = 0; i < 40; ++i) {
        GitCommit commit;
        // Two letters, six digits and 32 more make a full 40-character hash. The seven-character
        // short hash drops the last counting digit, so commits 10 to 19 share "ab10001" and a
        // single one of them can be told apart by the full hash alone.
        commit.hash = "ab" + std::to_string(100000 + i) + "cdef0123456789abcdef0123456789ab";
        commit.shortHash = commit.hash.substr(0, 7);
        // True for 0, 13, 26 and 39. That gives the 4 releases and the 36 other commits that the
        // counts below rely on.
        const bool release = i % 13 == 0;
        commit.subject = release ? "Release " + std::to_string(i) : "Tidy the parser, step " + std::to_string(i);
        commit.author = release ? "Grace Hopper" : "Ada Lovelace";
        commit.email = release ? "grace@navy.example" : "ada@example.org";
        commit.date = "2024-02-27T12:00:00+00:00";  // three days before the test clock's now
        out.push_back(commit);
    }
    return out;
}

// The view holds on to the card's model and the recording system, so it is declared last: members
// are destroyed in reverse order, and the view goes before what it uses.
struct ListView {
    DiffCard card{"main", "topic"};
    RecordingSystemActions system;
    std::unique_ptr<CommitList> view;

    explicit ListView(bool commitsFail = false) {
        // The file list and the commits are separate answers with the same ids, "m1" and "t1"; the
        // commits are added to the second one alone.
        const GitDiffSummary files = diffSummary("m1", "t1", {"a.c"});
        card.commitsAnswer = files;
        card.commitsAnswer.commits = listCommits();
        if (commitsFail) {
            APIError error;
            error.code = "git_failed";
            error.message = "unknown revision topic";
            // Both queued answers are for "diffFiles" and are used in order: the file load takes
            // the good one, the commits load that follows takes the failure. The queue is then
            // used up, so a retry gets commitsAnswer and its 40 commits.
            card.client->answer("diffFiles", files);
            card.client->fail("diffFiles", error);
        }
        view = std::make_unique<CommitList>(*card.model, CommitList::Services{system, card.clock});
        view->resize(640, 420);
        view->show();
        card.load(files);
        settle();
    }
    // The card's work is drained first, since its results are what cause the view updates that
    // processEvents then delivers.
    void settle() {
        card.drain();
        QApplication::processEvents();
    }
    // Clears the field and then sends real key events, so the filter runs through the same edits a
    // user makes, once for every character on the way to the final text.
    void type(CommitSearchField* field, const QString& text) {
        field->field()->clear();
        QTest::keyClicks(field->field(), text);
        settle();
    }
};

TEST(CommitList, FiltersBySubjectHashAndAuthorAndCountsWhatPasses) {
    ListView v;
    ASSERT_EQ(v.view->area(), CommitFilter::Area::Rows);
    EXPECT_EQ(v.view->rows()->rows().rowCount(), 40);
    // With no filter text there is nothing to count against the total, so the label is hidden
    // rather than reading "40 of 40".
    EXPECT_FALSE(v.view->countLabel()->isVisible());

    // Typed in capitals while the subjects say "Release", so the match must ignore case.
    v.type(v.view->queryField(), QStringLiteral("RELEASE"));
    EXPECT_EQ(v.view->rows()->rows().rowCount(), 4);
    EXPECT_EQ(v.view->countLabel()->text(), QStringLiteral("4 of 40"));
    EXPECT_TRUE(v.view->countLabel()->isVisible());

    // The text is found in the email, not in the name "Grace Hopper", and the blanks around it
    // must be trimmed first. Both filters apply together; the count stays at 4 because Grace wrote
    // all four releases.
    v.type(v.view->authorField(), QStringLiteral(" navy.example "));
    EXPECT_EQ(v.view->rows()->rows().rowCount(), 4);
    // Eight characters are one more than the short hash has, so this row is found only if the full
    // hash is searched. The author filter is still set, and commit 13 passes it too.
    v.type(v.view->queryField(), QStringLiteral("AB100013"));  // a hash start, in upper case
    ASSERT_EQ(v.view->rows()->rows().rowCount(), 1);
    EXPECT_EQ(v.view->rows()->rows().commitAt(0)->subject, "Release 13");
    EXPECT_EQ(v.view->countLabel()->text(), QStringLiteral("1 of 40"));

    v.type(v.view->queryField(), QStringLiteral("no such thing"));
    EXPECT_EQ(v.view->area(), CommitFilter::Area::Rows);  // an empty list, with its count
    EXPECT_EQ(v.view->rows()->rows().rowCount(), 0);
    EXPECT_EQ(v.view->countLabel()->text(), QStringLiteral("0 of 40"));

    // The clear buttons empty the fields and the list is whole again;
    // clearing submits nothing.
    QSignalSpy submitted(v.view->queryField(), &CommitSearchField::submitted);
    // The button shows while its field has text and hides once the field is empty, which the check
    // after the clicks confirms.
    ASSERT_TRUE(v.view->queryField()->clearButton()->isVisible());
    QTest::mouseClick(v.view->queryField()->clearButton(), Qt::LeftButton);
    QTest::mouseClick(v.view->authorField()->clearButton(), Qt::LeftButton);
    v.settle();
    EXPECT_FALSE(v.view->queryField()->clearButton()->isVisible());
    EXPECT_EQ(submitted.count(), 0);
    EXPECT_EQ(v.view->rows()->rows().rowCount(), 40);
    EXPECT_FALSE(v.view->countLabel()->isVisible());

    // The filter texts stay across a reload of the card.
    v.type(v.view->queryField(), QStringLiteral("release"));
    // The card's commitsAnswer still holds the 40 commits, so 4 rows after the reload mean that
    // "release" was applied to the newly loaded list.
    v.card.load(diffSummary("m1", "t1", {"a.c"}));
    v.settle();
    EXPECT_EQ(v.view->rows()->rows().rowCount(), 4);
}

TEST(CommitList, AClickOpensTheCommitThroughTheCardsLinkHook) {
    ListView v;
    // Row 1 is "Tidy the parser, step 1". The point is in viewport coordinates, so the clicks go
    // to the viewport and not to the list widget around it.
    const QPoint second = v.view->rows()->rowRect(1).center();
    QTest::mouseClick(v.view->rows()->viewport(), Qt::LeftButton, {}, second);  // no hook: nothing
    v.settle();

    std::vector<GitLink> opened;
    v.card.model->setOpen([&](const GitLink& link) { opened.push_back(link); });
    QTest::mouseClick(v.view->rows()->viewport(), Qt::LeftButton, {}, second);
    v.settle();
    const GitCommit& commit = v.card.model->result().summary()->commits.at(1);
    // Exactly one link: the click made before the hook was set must not be kept and delivered
    // later.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), GitLink::commit(commit.hash, commit.subject));
    EXPECT_EQ(v.view->rows()->rows().data(v.view->rows()->rows().index(1), Qt::ToolTipRole).toString(),
              QStringLiteral("Open %1 as a linked card.").arg(QString::fromStdString(commit.shortHash)));
}

TEST(CommitList, RowMenuOpensAndCopiesTheFullHashOrTheSubject) {
    ListView v;
    std::vector<GitLink> opened;
    v.card.model->setOpen([&](const GitLink& link) { opened.push_back(link); });
    QMenu menu;
    v.view->rows()->fillMenu(menu, 2);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Open Commit"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Copy Hash"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Copy Subject"));
    // Triggered in another order than the menu shows. The two copies must be recorded in the order
    // they were asked for, and opening the commit afterwards must add nothing to them.
    actions[1]->trigger();
    actions[2]->trigger();
    actions[0]->trigger();
    const GitCommit& commit = v.card.model->result().summary()->commits.at(2);
    EXPECT_EQ(v.system.copied,
              (std::vector<QString>{QString::fromStdString(commit.hash), QString::fromStdString(commit.subject)}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), GitLink::commit(commit.hash, commit.subject));
}

TEST(CommitList, AFailedLoadShowsItsErrorAndRetryShowsProgressThenTheRows) {
    ListView v(true);
    ASSERT_EQ(v.view->area(), CommitFilter::Area::Error);
    // The error's own text, "unknown revision topic", is turned into a sentence with a capital and
    // a full stop.
    EXPECT_EQ(v.view->errorLabel()->text(), QStringLiteral("Could not load the commits. Unknown revision topic."));

    // Holding back the next answer keeps the retry in flight, so the Loading area can be observed.
    // release returns true here, which proves that the click really sent a request.
    v.card.client->deferNext("diffFiles");
    QTest::mouseClick(v.view->retryButton(), Qt::LeftButton);
    v.settle();
    EXPECT_EQ(v.view->area(), CommitFilter::Area::Loading);
    ASSERT_TRUE(v.card.client->release("diffFiles"));
    v.settle();
    EXPECT_EQ(v.view->area(), CommitFilter::Area::Rows);
    EXPECT_EQ(v.view->rows()->rows().rowCount(), 40);
}

TEST(CommitList, ARangeWithoutCommitsSaysWhy) {
    const struct {
        const char* to;
        const char* note;
    } cases[] = {
        {"WORKTREE", "No commits since the base, only changes on disk."},
        {"other", "No commits in this range."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        DiffCard card("main", c.to);
        RecordingSystemActions system;
        CommitList view(*card.model, CommitList::Services{system, card.clock});
        // Before the card has loaded, the view must say it is loading and not that the range is
        // empty.
        EXPECT_EQ(view.area(), CommitFilter::Area::Loading);
        // The commits answer is empty while the file list has a changed file, so the note depends
        // on the commits and not on the files. Which note appears depends on the range's end.
        card.commitsAnswer = diffSummary("m1", "t1", {});
        card.load(diffSummary("m1", "t1", {"a.c"}));
        QApplication::processEvents();
        EXPECT_EQ(view.area(), CommitFilter::Area::Empty);
        EXPECT_EQ(view.emptyLabel()->text(), QString::fromUtf8(c.note));
    }
}

// Each look shows the filter row, then the passing commits the list lays
// out, each with its hash, subject, author and age; or the error with Retry.
TEST(CommitListScreenshots, RowsAndError) {
    ListView rows;
    rows.view->queryField()->setText(QStringLiteral("tidy"));
    rows.settle();
    const std::vector<GitCommit> commits = listCommits();
    for (const Shot& shot : expectSoundShots(*rows.view, QStringLiteral("diff-commit-list"), QStringLiteral("rows"),
                                             [&] { rows.settle(); })) {
        SCOPED_TRACE(shot.look == Appearance::Dark ? "dark" : "light");
        const std::vector<QModelIndex> shown = shownRows(*rows.view->rows());
        ASSERT_GE(shown.size(), 15u);
        // Indexes into the unfiltered list. Commit 0 is a release and does not pass "tidy", so the
        // first row is commit 1; commit 13 is skipped as well, so row 12 is commit 14.
        const std::vector<std::size_t> passing = rows.view->filteredCommits();
        // The filter row reads as one line: the typed query, the author field's placeholder, and
        // the count, 40 commits less the 4 releases.
        QStringList expected{QStringLiteral("tidy Author 36 of 40")};
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].row(), static_cast<int>(i));
            const GitCommit& commit = commits.at(passing.at(i));
            expected << QString::fromStdString(commit.shortHash + " " + commit.subject + " " + commit.author) +
                            QStringLiteral(" 3 days ago");
        }
        EXPECT_EQ(shot.lines(rows.view.get(), rows.view.get()), expected);
    }
    ListView failed(true);
    for (const Shot& shot : expectSoundShots(*failed.view, QStringLiteral("diff-commit-list"), QStringLiteral("error"),
                                             [&] { failed.settle(); }))
        EXPECT_EQ(shot.lines(failed.view.get(), failed.view.get()),
                  (QStringList{QStringLiteral("Search subject or hash Author"),
                               QStringLiteral("Could not load the commits. Unknown revision topic."),
                               QStringLiteral("Retry")}));
}

}  // namespace
}  // namespace tolvan::ui::testing
