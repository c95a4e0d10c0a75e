/*
 * Checks how Git and language status reach the window: worktrees are found by checkout id after
 * one load, and symbol statuses turn into an activity with a fraction. Answers are queued on the
 * fake client before the call that uses them, then h.run finishes one task or h.drain lets the
 * background loop go on. The loop waits on the harness clock, so time passes when a test advances
 * it, and the call counts show when a poll took place.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// Builds the linked checkout "shop--fix" of repository "shop". The connection is moved into the
// database record, so it has no effect when withDb is false and the worktree stays without a
// database.
GitWorktree fixWorktree(std::optional<std::string> connection, bool withDb = true) {
    GitWorktree w;
    w.id = "shop--fix";
    w.repo = "shop";
    w.name = "fix";
    if (withDb) {
        WorktreeDB db;
        db.host = "localhost";
        db.port = 5432;
        db.database = "shop_fix";
        db.connection = std::move(connection);
        w.db = db;
    }
    return w;
}

TEST(AppModelStatus, WorktreesAreFoundByCheckoutOnceTheirRepositoryIsLoaded) {
    WindowHarness h;
    auto model = h.makeWindow();
    GitWorktree main;
    main.id = "shop";
    main.repo = "shop";
    main.isMain = true;
    // Gives the main checkout a database, so that the lookup at the end of the test has one to
    // find from the linked worktree.
    main.db = fixWorktree(std::nullopt).db;
    h.client->answer("worktrees", std::vector<GitWorktree>{main, fixWorktree(std::nullopt)});
    EXPECT_FALSE(model->git().worktree("shop--fix"));
    QSignalSpy changed(&model->git(), &GitState::worktreesChanged);
    h.run(model->git().loadWorktrees("shop"));
    h.run(model->git().loadWorktrees("shop"));  // fresh: not asked again
    // Two loads make one request and one change signal, because the second finds the listing still
    // fresh.
    EXPECT_EQ(h.client->callCount("worktrees"), 1u);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(model->git().worktree("shop--fix"));
    EXPECT_EQ(model->git().worktree("shop--fix")->name, "fix");
    EXPECT_FALSE(model->git().worktree("shop--other"));
    EXPECT_EQ(model->git().mainCheckoutDatabase(fixWorktree(std::nullopt)), main.db);
}

TEST(AppModelStatus, IndexActivityFollowsTheProjectRootsStatuses) {
    WindowHarness h;
    auto model = h.makeWindow(std::nullopt);
    model->languages().setPolls(std::make_shared<SymbolStatusPolls>());
    FileRoot api;
    api.id = "api";
    api.name = "api";
    model->projectList().setAllRoots({api});
    model->projectList().scopeToProject();
    // Stops the test here if the root is not in scope, since there would then be no status to
    // follow.
    ASSERT_EQ(model->projectList().roots().size(), 1u);
    EXPECT_FALSE(LanguageAnswers::languageStatus(model->languages()));
    SymbolStatus busy;
    busy.phase = SymbolPhase::Indexing;
    busy.done = 1;
    busy.total = 4;
    h.client->answer("symbolStatus", busy);
    QSignalSpy changed(&model->files(), &FilesState::languageChanged);
    h.run(model->languages().statusLoop().refreshSymbolStatus(std::chrono::seconds(0)));
    // At least one signal is asked for, not an exact number, as one refresh may announce more than
    // one change.
    EXPECT_GE(changed.count(), 1);
    ASSERT_TRUE(LanguageAnswers::languageStatus(model->languages()));
    // The fraction is done over total, 1 / 4 = 0.25, which a double holds exactly, so plain
    // equality works.
    EXPECT_EQ(LanguageAnswers::languageStatus(model->languages())->fraction, 0.25);

    // A failed read keeps the last status but no longer shows it as work.
    h.client->fail("symbolStatus", FakeFailure::Transport);
    h.run(model->languages().statusLoop().refreshSymbolStatus(std::chrono::seconds(0)));
    EXPECT_EQ(model->files().symbolStatus().at("api").phase, SymbolPhase::Indexing);
    EXPECT_FALSE(LanguageAnswers::languageStatus(model->languages()));
}

TEST(AppModelStatus, TheWindowsLoopPollsWhileTheBoxIsBusySlowsWhenIdleAndNewRootsAskAtOnce) {
    WindowHarness h;
    auto model = h.makeWindow(std::nullopt);
    model->languages().setPolls(std::make_shared<SymbolStatusPolls>());
    FileRoot api;
    api.id = "api";
    api.name = "api";
    model->projectList().setAllRoots({api});
    SymbolStatus busy;
    busy.phase = SymbolPhase::Walking;
    // The two queued answers are used up first, then the default idle status repeats. The first
    // two polls therefore see a busy box and the third an idle one.
    h.client->answer("symbolStatus", busy);
    h.client->answer("symbolStatus", busy);
    h.client->answerAlways("symbolStatus", SymbolStatus{});
    model->languages().statusLoop().start();
    model->languages().statusLoop().start();  // one loop at a time
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 1u);
    EXPECT_TRUE(LanguageAnswers::languageStatus(model->languages()));
    // A busy box is asked again after 500 ms: no request yet at 400, the second one at 400 + 100.
    h.clock.advance(std::chrono::milliseconds(400));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 1u);
    h.clock.advance(std::chrono::milliseconds(100));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 2u);
    h.clock.advance(std::chrono::milliseconds(500));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 3u);
    EXPECT_FALSE(LanguageAnswers::languageStatus(model->languages()));
    // After the idle answer the pace drops: 5 seconds, ten times the busy interval, bring no
    // further request.
    h.clock.advance(std::chrono::seconds(5));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 3u);

    // The project's roots changed: the loop asks about them without waiting.
    FileRoot web;
    web.id = "web";
    web.name = "web";
    model->projectList().setAllRoots({api, web});
    h.clock.advance(std::chrono::milliseconds(250));
    h.drain();
    // Both roots are asked about, one request for each, so the count goes from 3 to 3 + 2 = 5 well
    // before the idle wait would have ended.
    EXPECT_EQ(h.client->callCount("symbolStatus"), 5u);
    model->languages().statusLoop().stop();
    // Lets the loop run up to its end after stop, before isRunning is checked.
    h.drain();
    EXPECT_FALSE(model->languages().statusLoop().isRunning());
}

}  // namespace
}  // namespace tolvan::ui::testing
