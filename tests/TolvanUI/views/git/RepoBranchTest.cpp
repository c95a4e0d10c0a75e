/*
 * These tests put a RepoBranch line over fake Git reads and steps and check what it loads, which
 * button or text it shows for a status, and which step a click asks for. RepoLineRig sets the
 * box's answers before it shows the line, because showing it starts the loads, and then runs the
 * clock and the event loop until the line has caught up. Loads are read from the reads' `calls`
 * and clicks from the steps' `calls`. The last test saves pictures of the states side by side.
 */
#include "TolvanUI/views/git/RepoBranch.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/FakeGitReads.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui::testing {
namespace {

// `behind` comes before `ahead`, and both have the same type, so swapping them compiles: (3, 1) is
// three commits behind and one ahead.
GitStatus repoLineStatus(std::optional<std::string> upstream, std::int64_t behind, std::int64_t ahead,
                         std::optional<GitOperation> operation = std::nullopt) {
    GitStatus s;
    s.branch = "feature";
    s.upstream = std::move(upstream);
    s.behind = behind;
    s.ahead = ahead;
    s.operation = operation;
    return s;
}

// The line over Git reads and steps the test sets: what the box answered
// for the checkout is set up front, and every load and step is recorded.
struct RepoLineRig {
    // The line is declared last and so destroyed first, while the window, the fakes and the clock
    // it was given still exist.
    QObject window;
    FakeGitReads git;
    FakeGitSteps steps;
    ManualClock clock;
    GitRepo repo{"shop", "shop", "/home/you/shop", std::nullopt, std::nullopt};
    std::unique_ptr<RepoBranch> line;

    explicit RepoLineRig(std::optional<GitStatus> status, std::vector<std::string> remotes = {"origin"}) {
        // Without a status the fake is left as it is, for a checkout the box has not answered for.
        if (status) git.setStatus("shop", *status);
        git.setRemotes("shop", GitRemoteInfo{std::move(remotes), std::nullopt});
        line = std::make_unique<RepoBranch>(RepoBranch::Areas{window, git, steps, clock}, repo);
        line->show();
        settle();
    }
    void settle() {
        // Work drained from the clock can post events, and events can queue more work, so the two
        // take turns for a few rounds.
        for (int i = 0; i < 3; ++i) {
            ManualClock::drain();
            QCoreApplication::processEvents();
        }
    }
    void click() {
        // A failed ASSERT leaves only this function, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_TRUE(line->button());
        QTest::mouseClick(line->button(), Qt::LeftButton);
        settle();
    }
};

TEST(RepoBranch, ShowingTheLineLoadsTheCheckoutsGitState) {
    RepoLineRig rig(repoLineStatus("origin/feature", 0, 0));
    for (const char* load : {"loadRefs shop", "loadWorktrees shop", "loadStashes shop", "loadRemotes shop"}) {
        SCOPED_TRACE(load);
        // Exactly one: a load that is left out fails, and so does one that the settling repeats.
        EXPECT_EQ(std::count(rig.git.calls.begin(), rig.git.calls.end(), load), 1);
    }
    // The program turning active (the first window of a run does) asks for
    // the status again, which the window's state answers from the fresh
    // status it holds.
    EXPECT_GE(std::count(rig.git.calls.begin(), rig.git.calls.end(), "loadStatus shop"), 1);
    EXPECT_EQ(rig.line->state().shows, RepoBranchState::Shows::Sync);
    // There is an upstream and both counts are 0, so there is nothing to pull or push and the
    // button offers a fetch.
    EXPECT_EQ(rig.line->button()->text(), QStringLiteral("Fetch"));
}

// The rows also fix which state wins. At 3 behind and 1 ahead the line pulls first, and a stopped
// merge takes the place of the fetch that the same even counts would give.
TEST(RepoBranch, EachStateClicksThroughToItsStep) {
    struct Case {
        const char* what;
        GitStatus status;
        // The button's object name, which tells the kinds of button apart where the text alone
        // would not.
        const char* object;
        const char* step;  // what the click asks of the window's Git steps
    };
    const Case cases[] = {
        {"behind: pull", repoLineStatus("origin/feature", 3, 1), "repoSync", "pull shop ffOnly"},
        {"ahead: push", repoLineStatus("origin/feature", 0, 2), "repoSync", "push shop"},
        {"even: fetch", repoLineStatus("origin/feature", 0, 0), "repoSync", "fetch shop"},
        {"no upstream: publish", repoLineStatus(std::nullopt, 0, 0), "repoPublish", "push shop"},
        {"a stopped merge opens the changes", repoLineStatus("origin/feature", 0, 0, GitOperation::Merge),
         "repoOperation", "openChanges shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepoLineRig rig(c.status);
        ASSERT_TRUE(rig.line->button());
        EXPECT_EQ(rig.line->button()->objectName(), QLatin1String(c.object));
        rig.click();
        // The whole list is compared, so it also shows that building and showing the line asked
        // for no step before the click.
        EXPECT_EQ(rig.steps.calls, (std::vector<std::string>{c.step}));
    }
    // A pull also says how far ahead the branch is.
    RepoLineRig pull(repoLineStatus("origin/feature", 3, 1));
    ASSERT_TRUE(pull.line->aheadLabel());
    // The escape takes exactly four hex digits, so this is the up arrow U+2191 followed by the
    // digit 1, the commits ahead.
    EXPECT_EQ(pull.line->aheadLabel()->text(), QStringLiteral("\u21911"));
}

TEST(RepoBranch, TextsStandInForActionsWhileBusyOrWithoutARemote) {
    // The same status with a remote shows the publish button. With the list of remotes empty there
    // is nowhere to push, so a text stands there and the button is gone.
    RepoLineRig rig(repoLineStatus(std::nullopt, 0, 0), {});
    ASSERT_TRUE(rig.line->label());
    EXPECT_EQ(rig.line->label()->text(), QStringLiteral("No remote"));
    EXPECT_FALSE(rig.line->button());
    // The busy text goes over whatever the line showed, and clearing it must bring that back. The
    // label is asked for anew after each change, since the line may have replaced it.
    rig.steps.setBusy("shop", QStringLiteral("Fetching\u2026"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(rig.line->label());
    EXPECT_EQ(rig.line->label()->text(), QStringLiteral("Fetching\u2026"));
    rig.steps.setBusy("shop", std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.line->label()->text(), QStringLiteral("No remote"));
}

// Every element of the line side by side, in both looks.
TEST(RepoBranchScreenshots, AllStates) {
    // The build must define TOLVAN_SCREENSHOTS as a string literal, since QStringLiteral does not
    // take a variable.
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette belongs to the whole application. It is set before the widgets are made and
        // put back to light at the end, so that later tests don't run in the dark look.
        QApplication::setPalette(ThemeController::palette(look));
        QWidget strip;
        auto* column = new QVBoxLayout(&strip);
        column->setContentsMargins(8, 8, 8, 8);
        std::vector<std::unique_ptr<RepoLineRig>> rigs;
        const std::vector<std::pair<GitStatus, std::vector<std::string>>> states = {
            {repoLineStatus("origin/feature", 3, 1), {"origin"}},
            {repoLineStatus("origin/feature", 0, 2), {"origin"}},
            {repoLineStatus("origin/feature", 0, 0), {"origin"}},
            {repoLineStatus(std::nullopt, 0, 0), {"origin"}},
            {repoLineStatus("origin/feature", 0, 0, GitOperation::Merge), {"origin"}},
            {repoLineStatus(std::nullopt, 0, 0), {}},
        };
        for (const auto& [status, remotes] : states) {
            rigs.push_back(std::make_unique<RepoLineRig>(status, remotes));
            rigs.back()->line->setParent(&strip);
            column->addWidget(rigs.back()->line.get(), 0, Qt::AlignLeft);
        }
        strip.resize(220, 170);
        strip.show();
        QCoreApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(strip.grab().save(QStringLiteral("%1/repo-branch-%2.png").arg(folder, theme)));
        // In the strip a line has two owners, its rig's unique_ptr and its Qt parent. Taking it
        // out leaves the rig as the only one that deletes it.
        for (auto& rig : rigs) rig->line->setParent(nullptr);
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
