#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "tests/TolvanUI/support/WindowHarness.h"
#include "TolvanUI/models/git/GitRepos.h"
#include "TolvanUI/models/git/GitState.h"
#include "TolvanUI/models/git/WorktreeDatabases.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

DBConnection savedNamed(std::string id, std::string name) {
    DBConnection c;
    c.id = std::move(id);
    c.name = std::move(name);
    return c;
}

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

ImportedConnection readFromEnv(std::string id) {
    ImportedConnection imported;
    imported.connection = savedNamed(std::move(id), "shop_fix");
    imported.password = "secret";
    return imported;
}

TEST(AppModelStatus, EnvConnectionIsTheSavedOneTheEnvNamesAndAddingIsForThisComputerOnly) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->setAllConnections({savedNamed("dev", "Shop Dev")});
    struct Case {
        const char* what;
        bool ownBox;
        GitWorktree worktree;
        bool saved;
        bool canAdd;
    };
    const Case cases[] = {
        {"names a saved connection", true, fixWorktree("dev"), true, false},
        {"names an unsaved database on this computer", true, fixWorktree(std::nullopt), false, true},
        {"names a connection id that is gone", true, fixWorktree("gone"), false, true},
        {"another box never offers to add", false, fixWorktree(std::nullopt), false, false},
        {"no .env database", true, fixWorktree(std::nullopt, false), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->setOwnBox(c.ownBox);
        EXPECT_EQ(model->gitRepos().databases().worktreeConnection(c.worktree).has_value(), c.saved);
        EXPECT_EQ(model->gitRepos().databases().canOfferEnvConnection(c.worktree), c.canAdd);
    }
}

TEST(AppModelStatus, AddingTheEnvConnectionClosesThePopoverAndDraftsItUnderAFreeId) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->setOwnBox(true);
    model->setAllConnections({savedNamed("shop_fix", "A"), savedNamed("shop_fix-2", "B"), savedNamed("other", "C")});
    struct Case {
        const char* delivered;
        const char* expected;
    };
    const Case cases[] = {{"shop_fix", "shop_fix-3"}, {"free", "free"}, {"other", "other-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivered);
        model->git().loads().setEnvConnection(std::nullopt);
        model->git().loads().setStatusDBOpen(true);
        h.client->answer("envConnection", readFromEnv(c.delivered));
        h.client->deferNext("envConnection");
        auto adding = model->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt));
        EXPECT_FALSE(model->git().loads().statusDBOpen());  // closed before the box answers
        h.client->release("envConnection");
        h.run(std::move(adding));
        ASSERT_TRUE(model->git().loads().envConnection());
        EXPECT_EQ(model->git().loads().envConnection()->imported.connection.id, c.expected);
        EXPECT_EQ(model->git().loads().envConnection()->imported.password, "secret");
        EXPECT_EQ(model->git().loads().envConnection()->worktree.id, "shop--fix");
    }
    EXPECT_EQ(h.client->calls("envConnection").front().args[0], "shop--fix");
}

TEST(AppModelStatus, AFailedEnvReadGoesToTheErrorBannerAndDraftsNothing) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->setOwnBox(true);
    h.client->fail("envConnection", FakeFailure::NotFound);
    h.run(model->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt)));
    EXPECT_FALSE(model->git().loads().envConnection());
    EXPECT_TRUE(model->errorBanner());
}

TEST(AppModelStatus, AnEnvAnswerAfterTheWindowClosedTouchesNothing) {
    WindowHarness h;
    auto model = h.makeWindow();
    h.client->answer("envConnection", readFromEnv("x"));
    h.client->deferNext("envConnection");
    bool finished = false;
    auto waiter = [](QCoro::Task<> t, bool& done) -> QCoro::Task<> {
        co_await std::move(t);
        done = true;
    }(model->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt)), finished);
    model.reset();
    h.client->release("envConnection");
    h.drain();
    h.clock.advance(std::chrono::milliseconds(1));
    h.drain();
    EXPECT_TRUE(finished);
}

TEST(AppModelStatus, OpenInTablesClosesThePopoverShowsTheDatabaseTabAndSelectsAgain) {
    WindowHarness h;
    auto model = h.makeWindow();
    h.client->failAlways("schema", FakeFailure::Transport);
    model->setAllConnections({savedNamed("dev", "Shop Dev")});
    model->setSelectedConnectionId(std::string("dev"));
    model->setSidebarTab(AppModel::SidebarTab::Files);
    model->git().loads().setStatusDBOpen(true);
    QSignalSpy sidebar(model.get(), &AppModel::sidebarWanted);
    h.drain();
    h.clock.advance(std::chrono::seconds(30));
    model->gitRepos().databases().showConnectionInSidebar("dev");
    h.drain();
    EXPECT_FALSE(model->git().loads().statusDBOpen());
    EXPECT_EQ(sidebar.count(), 1);
    EXPECT_EQ(model->sidebarTab(), AppModel::SidebarTab::Db);
    EXPECT_EQ(model->selectedConnectionId(), "dev");
    // Already selected, and its failure's pause is over: its schema loads again.
    EXPECT_EQ(h.client->callCount("schema"), 2u);
}

TEST(AppModelStatus, WorktreesAreFoundByCheckoutOnceTheirRepositoryIsLoaded) {
    WindowHarness h;
    auto model = h.makeWindow();
    GitWorktree main;
    main.id = "shop";
    main.repo = "shop";
    main.isMain = true;
    main.db = fixWorktree(std::nullopt).db;
    h.client->answer("worktrees", std::vector<GitWorktree>{main, fixWorktree(std::nullopt)});
    EXPECT_FALSE(model->git().worktree("shop--fix"));
    QSignalSpy changed(&model->git(), &GitState::worktreesChanged);
    h.run(model->git().loadWorktrees("shop"));
    h.run(model->git().loadWorktrees("shop"));  // fresh: not asked again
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
    FileRoot api;
    api.id = "api";
    api.name = "api";
    model->setAllRoots({api});
    model->scopeToProject();
    ASSERT_EQ(model->roots().size(), 1u);
    EXPECT_FALSE(model->indexActivity());
    SymbolStatus busy;
    busy.phase = SymbolPhase::Indexing;
    busy.done = 1;
    busy.total = 4;
    h.client->answer("symbolStatus", busy);
    QSignalSpy changed(&model->files(), &FilesState::languageChanged);
    h.run(model->loadSymbolStatuses());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(model->indexActivity());
    EXPECT_EQ(model->indexActivity()->fraction, 0.25);

    // A failed read keeps the last status.
    h.client->fail("symbolStatus", FakeFailure::Transport);
    h.run(model->loadSymbolStatuses());
    EXPECT_TRUE(model->indexActivity());
}

}  // namespace
}  // namespace tolvan::ui::testing

namespace tolvan::ui::testing {
namespace {

TEST(AppModelStatus, TheIndexWatchPollsWhileTheBoxIsBusyAndEndsWhenIdle) {
    WindowHarness h;
    auto model = h.makeWindow(std::nullopt);
    FileRoot api;
    api.id = "api";
    api.name = "api";
    model->setAllRoots({api});
    SymbolStatus busy;
    busy.phase = SymbolPhase::Walking;
    SymbolStatus idle;
    h.client->answer("symbolStatus", busy);
    h.client->answer("symbolStatus", busy);
    h.client->answerAlways("symbolStatus", idle);
    model->watchIndexing();
    model->watchIndexing();  // one watch at a time
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 1u);
    EXPECT_TRUE(model->indexActivity());
    h.clock.advance(std::chrono::milliseconds(499));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 1u);
    h.clock.advance(std::chrono::milliseconds(1));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 2u);
    h.clock.advance(std::chrono::milliseconds(500));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 3u);
    EXPECT_FALSE(model->indexActivity());
    EXPECT_FALSE(model->watchingIndexing());
    h.clock.advance(std::chrono::seconds(5));
    h.drain();
    EXPECT_EQ(h.client->callCount("symbolStatus"), 3u);
}

}  // namespace
}  // namespace tolvan::ui::testing
