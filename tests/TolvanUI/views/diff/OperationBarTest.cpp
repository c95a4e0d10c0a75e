/*
 * Builds a whole diff card around a prepared git status and checks the bar that appears while a
 * merge, rebase, cherry-pick or revert is in progress. Each test creates a rig, calls its show()
 * with a status, and only then reaches for the bar, because the view does not exist earlier.
 * Clicks travel from the bar through the window's callbacks into the rig's list of steps, so no
 * git command has to run. The application palette is shared by all tests in the process, so the
 * tests that change it put the light one back at the end.
 */
#include "TolvanUI/views/diff/OperationBar.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "TolvanUI/views/changes/FileListView.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/diff/CommitBox.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/views/diff/DiffCardViewFixture.h"

namespace tolvan::ui::testing {
namespace {

// The conflicted files come first and are numbered from 0, and notes.md always follows as a plain
// change. With conflicted = 2 the entries are src/part0.c, src/part1.c and notes.md, so even a
// count of 0 leaves the card one file to list.
GitStatus operationBarStatus(GitOperation operation, int conflicted) {
    GitStatus s;
    s.branch = "main";
    s.operation = operation;
    for (int i = 0; i < conflicted; ++i)
        s.entries.push_back(diffEntry("src/part" + std::to_string(i) + ".c", std::nullopt, std::nullopt, false, true));
    s.entries.push_back(diffEntry("notes.md", GitFileChange::Status::Modified, std::nullopt));
    return s;
}

// The bar as the changes card places it, with a window that records the
// operation steps it is asked for.
struct OperationBarRig {
    // The callbacks made in show() capture this rig by address, so a rig must stay where it was
    // constructed and not be copied or moved afterwards.
    DiffView v;
    std::optional<QString> busy;
    std::vector<std::pair<std::string, GitOperationAction>> steps;

    // The answers are set before the view is built, so its first load already finds them. settle()
    // comes last because the bar is checked against a card that has taken in the status and been
    // laid out.
    DiffCardView& show(const GitStatus& status) {
        v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"notes.md"});
        v.card.client->answerAlways("status", status);
        DiffCardViewWindow w = v.window();
        // busy is read afresh at each call, so a test changes the state by assigning the member;
        // the bar still has to be told to look again.
        w.gitBusy = [this](const std::string&) { return busy; };
        w.continueOperation = [this](QPointer<DiffCardModel> diff, GitOperationAction action) {
            // A QPointer turns null when its model is destroyed. Such a step is recorded with an
            // empty repository id, which makes the comparison fail instead of crashing the test.
            steps.emplace_back(diff ? diff->repoID() : std::string(), action);
        };
        v.view = std::make_unique<DiffCardView>(*v.card.model, std::move(w), v.parts, &v.system);
        v.view->resize(1000, 400);
        v.view->show();
        v.settle();
        return *v.view;
    }
    // Dereferences the view, so show() has to come first.
    OperationBar& bar() { return *v.view->operationBar(); }
};

TEST(OperationBar, EachOperationShowsItsButtonsAndRunsItsSteps) {
    struct Case {
        GitOperation operation;
        bool skip;
        QString last;
    };
    // A merge has no commit to skip, so it is the one case without a skip button, and its last
    // button names the commit instead of saying Continue.
    const Case cases[] = {{GitOperation::Merge, false, "Commit the Merge"},
                          {GitOperation::Rebase, true, "Continue"},
                          {GitOperation::CherryPick, true, "Continue"},
                          {GitOperation::Revert, true, "Continue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.toStdString() + (c.skip ? " with skip" : ""));
        OperationBarRig rig;
        rig.show(operationBarStatus(c.operation, 0));
        ASSERT_TRUE(rig.bar().isVisible());
        EXPECT_EQ(rig.bar().skipButton()->isVisible(), c.skip);
        EXPECT_EQ(rig.bar().continueButton()->text(), c.last);
        // A disabled button swallows the click and no step would be recorded, so the test stops
        // here rather than fail later with a less clear message.
        ASSERT_TRUE(rig.bar().continueButton()->isEnabled());
        // Under the header, above the files.
        EXPECT_LT(rig.bar().y(), rig.v.view->fileList()->mapTo(rig.v.view.get(), QPoint(0, 0)).y());
        QTest::mouseClick(rig.bar().continueButton(), Qt::LeftButton);
        QTest::mouseClick(rig.bar().abortButton(), Qt::LeftButton);
        if (c.skip) QTest::mouseClick(rig.bar().skipButton(), Qt::LeftButton);
        // The order is that of the clicks above, not of the buttons on screen. All of them can be
        // pressed in a row because the callback only records the step and busy stays empty, so the
        // bar never goes to rest in between.
        std::vector<std::pair<std::string, GitOperationAction>> expected = {{"api", GitOperationAction::Continue},
                                                                            {"api", GitOperationAction::Abort}};
        if (c.skip) expected.emplace_back("api", GitOperationAction::Skip);
        EXPECT_EQ(rig.steps, expected);
    }
}

// A rebase hides the commit box with or without conflicts, a merge only while conflicts remain,
// and a cherry-pick or revert keeps it even with conflicts.
TEST(OperationBar, TheCommitBoxStandsAsideForARebaseAndAMergeWithConflicts) {
    struct Case {
        const char* name;
        std::optional<GitOperation> operation;
        int conflicted;
        bool commitBox;
    };
    const Case cases[] = {
        {"no operation", std::nullopt, 0, true},
        {"merge without conflicts", GitOperation::Merge, 0, true},
        {"merge with conflicts", GitOperation::Merge, 2, false},
        {"rebase without conflicts", GitOperation::Rebase, 0, false},
        {"rebase with conflicts", GitOperation::Rebase, 1, false},
        {"cherry-pick with conflicts", GitOperation::CherryPick, 1, true},
        {"revert with conflicts", GitOperation::Revert, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationBarRig rig;
        // The helper needs some operation and cannot express none, so Merge is a placeholder that
        // the next line overwrites, with nullopt in the first case.
        GitStatus status = operationBarStatus(GitOperation::Merge, c.conflicted);
        status.operation = c.operation;
        DiffCardView& view = rig.show(status);
        EXPECT_EQ(rig.bar().isVisible(), c.operation.has_value());
        EXPECT_EQ(view.commitBox()->isVisible(), c.commitBox);
        // What stands between the header and the files: the header rule,
        // the bar and the box, each of the last two with its 1 px rule;
        // nothing else takes room.
        const auto top = [&view](const QWidget* w) { return w->mapTo(&view, QPoint(0, 0)).y(); };
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A header at y 0
        // with height 40 has bottom() 39, and the next widget starts at 40.
        int expected = view.header()->geometry().bottom() + 1;
        if (view.headerRule()->isVisible()) expected += view.headerRule()->height();
        if (c.operation) {
            EXPECT_EQ(top(&rig.bar()), expected);
            // The extra pixel is the bar's own rule. A bar that starts at 41 and is 30 high puts
            // whatever follows at 72.
            expected += rig.bar().height() + 1;
        }
        if (c.commitBox) {
            EXPECT_EQ(top(view.commitBox()), expected);
            expected += view.commitBox()->height() + 1;
        }
        // With bar and box both hidden, expected is still the lower edge of the header part, so a
        // hidden widget or a leftover rule that kept its room would show up here.
        EXPECT_EQ(top(view.fileList()), expected);
    }
}

TEST(OperationBar, ConflictedFilesAreLinksIntoTheCardAndHoldContinue) {
    OperationBarRig rig;
    // Four conflicts are one more than the bar has links for: the links stop at three while the
    // label still counts all four.
    rig.show(operationBarStatus(GitOperation::Rebase, 4));
    const auto links = rig.bar().links()->findChildren<QToolButton*>(QStringLiteral("conflictLink"));
    // Stops the test on a wrong count, since front() and at(1) below need those elements to exist.
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links.front()->text(), QStringLiteral("part0.c"));
    EXPECT_EQ(links.front()->toolTip(), QStringLiteral("Resolve src/part0.c."));
    EXPECT_EQ(rig.bar().stateLabel()->text(), QStringLiteral("Rebase stopped \u00b7 4 conflicted:"));
    // Open conflicts block only Continue; giving up or skipping the commit needs no resolved
    // files.
    EXPECT_FALSE(rig.bar().continueButton()->isEnabled());
    EXPECT_TRUE(rig.bar().abortButton()->isEnabled());
    EXPECT_TRUE(rig.bar().skipButton()->isEnabled());
    QTest::mouseClick(links.at(1), Qt::LeftButton);
    // The link shows the bare file name but selects by the full path, which keeps files of the
    // same name in different folders apart.
    EXPECT_EQ(rig.v.card.model->selectedPath(), std::optional<std::string>("src/part1.c"));

    // While any step runs on the checkout the whole bar rests.
    rig.busy = QStringLiteral("Skipping\u2026");
    // Setting busy notifies nobody; the card asks again when this callback runs. It is checked
    // first because calling an empty function would throw.
    ASSERT_TRUE(rig.v.watched);
    rig.v.watched();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.bar().abortButton()->isEnabled());
    EXPECT_FALSE(rig.bar().skipButton()->isEnabled());
    EXPECT_EQ(rig.bar().busyLabel()->text(), QStringLiteral("Skipping\u2026"));
    // findChildren also returns hidden links, so the loop looks only at those on screen.
    for (QToolButton* link : rig.bar().links()->findChildren<QToolButton*>(QStringLiteral("conflictLink")))
        if (link->isVisible()) {
            EXPECT_FALSE(link->isEnabled());
        }

    // The step ended the rebase: the bar goes.
    rig.busy.reset();
    // Built as a rebase and then stripped of its operation, which leaves a status with notes.md
    // alone and no conflicts.
    GitStatus done = operationBarStatus(GitOperation::Rebase, 0);
    done.operation.reset();
    rig.v.card.model->setStatus(done);
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.bar().isVisible());
}

TEST(OperationBar, ALookChosenWhileItShowsReachesItsTexts) {
    // Dark, then light while the bar is on screen: its texts take the light
    // look's colours, not the dark ones they were made in.
    for (const Appearance first : {Appearance::Dark, Appearance::Light}) {
        const Appearance next = first == Appearance::Dark ? Appearance::Light : Appearance::Dark;
        SCOPED_TRACE(first == Appearance::Dark ? "dark to light" : "light to dark");
        // The palette is set before the rig exists, so the texts are made in the first look and
        // the later switch has something to change.
        QApplication::setPalette(ThemeController::palette(first));
        OperationBarRig rig;
        rig.show(operationBarStatus(GitOperation::Merge, 2));
        QApplication::setPalette(ThemeController::palette(next));
        // Lets pending events run, so that colours updated through the event queue are in place
        // before they are compared.
        QCoreApplication::processEvents();
        const bool dark = next == Appearance::Dark;
        EXPECT_EQ(rig.bar().stateLabel()->palette().color(QPalette::WindowText),
                  Palette::color(PaletteRole::Ink, dark));
        EXPECT_EQ(rig.bar().busyLabel()->palette().color(QPalette::WindowText),
                  Palette::color(PaletteRole::Muted, dark));
        for (QToolButton* link : rig.bar().links()->findChildren<QToolButton*>(QStringLiteral("conflictLink")))
            if (link->isVisible()) {
                EXPECT_EQ(link->palette().color(QPalette::ButtonText), Palette::color(PaletteRole::Accent, dark));
            }
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

TEST(OperationBar, AnotherBoxShowsNoBar) {
    OperationBarRig rig;
    // Has to be set before show(), which builds the window from v. The status does carry a merge,
    // so it is own alone that keeps the bar hidden.
    rig.v.own = false;
    rig.show(operationBarStatus(GitOperation::Merge, 1));
    EXPECT_FALSE(rig.bar().isVisible());
}

// A merge with conflicts and a rebase waiting to continue, in both looks.
TEST(OperationBarScreenshots, MergeAndRebase) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    // mkpath creates missing parent folders and succeeds when the folder is already there; saving
    // an image would not create it.
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            // Each rig has its own block, so its window is gone before the next one is built.
            OperationBarRig rig;
            rig.show(operationBarStatus(GitOperation::Merge, 5));
            EXPECT_TRUE(rig.bar().grab().save(QStringLiteral("%1/operation-bar-merge-%2.png").arg(folder, theme)));
            // The whole card top: header, bar, commit box.
            EXPECT_TRUE(rig.v.view->grab(QRect(0, 0, 1000, 190))
                            .save(QStringLiteral("%1/changes-card-top-%2.png").arg(folder, theme)));
        }
        {
            OperationBarRig rig;
            rig.show(operationBarStatus(GitOperation::Rebase, 0));
            EXPECT_TRUE(rig.bar().grab().save(QStringLiteral("%1/operation-bar-rebase-%2.png").arg(folder, theme)));
        }
    }
    // Leaves the process in the light look for whichever test runs next.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
