#include "TolvanUI/models/repos/WorktreeDatabases.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "tests/TolvanUI/support/WindowHarness.h"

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

TEST(WorktreeDatabases, TheConnectionIsTheSavedOneTheEnvNamesAndTheOfferIsForThisComputerOnly) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->projectList().setAllConnections({savedNamed("dev", "Shop Dev")});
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
        model->projectList().setOwnBox(c.ownBox);
        EXPECT_EQ(model->gitRepos().databases().worktreeConnection(c.worktree).has_value(), c.saved);
        EXPECT_EQ(model->gitRepos().databases().canOfferEnvConnection(c.worktree), c.canAdd);
    }
}

TEST(WorktreeDatabases, AddingTheEnvConnectionClosesThePopoverAndDraftsItUnderAFreeId) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->projectList().setOwnBox(true);
    model->projectList().setAllConnections(
        {savedNamed("shop_fix", "A"), savedNamed("shop_fix-2", "B"), savedNamed("other", "C")});
    struct Case {
        const char* delivered;
        const char* expected;
    };
    const Case cases[] = {{"shop_fix", "shop_fix-3"}, {"free", "free"}, {"other", "other-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivered);
        model->git().setEnvConnection(std::nullopt);
        model->git().setStatusDBOpen(true);
        h.client->answer("envConnection", readFromEnv(c.delivered));
        h.client->deferNext("envConnection");
        auto adding = model->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt));
        EXPECT_FALSE(model->git().statusDBOpen());  // closed before the box answers
        h.client->release("envConnection");
        h.run(std::move(adding));
        ASSERT_TRUE(model->git().envConnection());
        EXPECT_EQ(model->git().envConnection()->imported.connection.id, c.expected);
        EXPECT_EQ(model->git().envConnection()->imported.password, "secret");
        EXPECT_EQ(model->git().envConnection()->worktree.id, "shop--fix");
    }
    EXPECT_EQ(h.client->calls("envConnection").front().args[0], "shop--fix");
}

TEST(WorktreeDatabases, AFailedEnvReadGoesToTheErrorBannerAndDraftsNothing) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->projectList().setOwnBox(true);
    h.client->fail("envConnection", FakeFailure::NotFound);
    h.run(model->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt)));
    EXPECT_FALSE(model->git().envConnection());
    EXPECT_TRUE(model->banners().errorBanner());
}

TEST(WorktreeDatabases, AnEnvAnswerAfterTheWindowClosedTouchesNothing) {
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

TEST(WorktreeDatabases, ShowingInTheSidebarClosesThePopoverShowsTheDatabaseTabAndSelectsAgain) {
    WindowHarness h;
    auto model = h.makeWindow();
    h.client->failAlways("schema", FakeFailure::Transport);
    model->projectList().setAllConnections({savedNamed("dev", "Shop Dev")});
    model->projectList().setSelectedConnectionId(std::string("dev"));
    model->preferences().setSidebarTab(AppModel::SidebarTab::Files);
    model->git().setStatusDBOpen(true);
    QSignalSpy sidebar(&model->commands(), &AppCommands::sidebarWanted);
    h.drain();
    h.clock.advance(std::chrono::seconds(30));
    model->gitRepos().databases().showConnectionInSidebar("dev");
    h.drain();
    EXPECT_FALSE(model->git().statusDBOpen());
    EXPECT_EQ(sidebar.count(), 1);
    EXPECT_EQ(model->preferences().sidebarTab(), AppModel::SidebarTab::Db);
    EXPECT_EQ(model->projectList().selectedConnectionId(), "dev");
    // Already selected, and its failure's pause is over: its schema loads again.
    EXPECT_EQ(h.client->callCount("schema"), 2u);
}

TEST(WorktreeDatabases, EditingClosesThePopoverAndDraftsTheSavedConnectionOnly) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->projectList().setAllConnections({savedNamed("dev", "Shop Dev")});
    WorktreeDatabases& databases = model->gitRepos().databases();
    model->git().setStatusDBOpen(true);
    databases.editWorktreeConnection(fixWorktree(std::nullopt));
    EXPECT_TRUE(model->git().statusDBOpen());  // nothing saved to edit
    EXPECT_FALSE(model->git().editConnection());
    databases.editWorktreeConnection(fixWorktree("dev"));
    EXPECT_FALSE(model->git().statusDBOpen());
    ASSERT_TRUE(model->git().editConnection());
    EXPECT_EQ(model->git().editConnection()->id, "dev");
    // The main worktree's database is known only once the worktrees are.
    EXPECT_FALSE(databases.mainWorktreeDB(fixWorktree("dev")));
}

}  // namespace
}  // namespace tolvan::ui::testing
