/*
 * Checks how the database named by a worktree's .env is tied to the saved connections. From a
 * worktree the code either finds the saved connection, which can be shown in the sidebar or
 * edited, or offers to add one by reading it from the box. Drafts and the popover's open state
 * live in the git state, the saved connections in the project list, and the tests set and read
 * both. Reading from the box is asynchronous, so the tests also cover what happens before the
 * answer, on failure, and when the parts are gone by the time it comes.
 */
#include "TolvanUI/models/repos/WorktreeDatabases.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

DBConnection savedNamed(std::string id, std::string name) {
    DBConnection c;
    c.id = std::move(id);
    c.name = std::move(name);
    return c;
}

// There are three situations to choose from: a database with a connection id, a database without
// one, and no database at all. In the last the connection argument is ignored.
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

// The password travels beside the connection rather than in it, so a test can see that both reach
// the draft.
ImportedConnection readFromEnv(std::string id) {
    ImportedConnection imported;
    imported.connection = savedNamed(std::move(id), "shop_fix");
    imported.password = "secret";
    return imported;
}

// An id counts as saved only if it is in the list: dev is found, while gone is treated like a
// database that was never saved and may be added again. The offer needs three things at once: this
// computer, a database in .env, and no saved match.
TEST(WorktreeDatabases, TheConnectionIsTheSavedOneTheEnvNamesAndTheOfferIsForThisComputerOnly) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    parts->projectList().setAllConnections({savedNamed("dev", "Shop Dev")});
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
        parts->projectList().setOwnBox(c.ownBox);
        EXPECT_EQ(parts->gitRepos().databases().worktreeConnection(c.worktree).has_value(), c.saved);
        EXPECT_EQ(parts->gitRepos().databases().canOfferEnvConnection(c.worktree), c.canAdd);
    }
}

// A draft may not take the id of a saved connection. With shop_fix and shop_fix-2 taken the next
// free number gives shop_fix-3, other becomes other-2, and an id nobody uses is kept as it is.
TEST(WorktreeDatabases, AddingTheEnvConnectionClosesThePopoverAndDraftsItUnderAFreeId) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    parts->projectList().setOwnBox(true);
    parts->projectList().setAllConnections(
        {savedNamed("shop_fix", "A"), savedNamed("shop_fix-2", "B"), savedNamed("other", "C")});
    struct Case {
        const char* delivered;
        const char* expected;
    };
    const Case cases[] = {{"shop_fix", "shop_fix-3"}, {"free", "free"}, {"other", "other-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivered);
        // The parts are shared by all passes, so the last draft is cleared and the popover opened
        // again; otherwise a leftover could satisfy the checks below.
        parts->git().setEnvConnection(std::nullopt);
        parts->git().setStatusDBOpen(true);
        h.client->answer("envConnection", readFromEnv(c.delivered));
        // Holding the answer back opens a gap between the call and the reply, in which the popover
        // can be checked.
        h.client->deferNext("envConnection");
        auto adding = parts->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt));
        EXPECT_FALSE(parts->git().statusDBOpen());  // closed before the box answers
        h.client->release("envConnection");
        h.run(std::move(adding));
        ASSERT_TRUE(parts->git().envConnection());
        EXPECT_EQ(parts->git().envConnection()->imported.connection.id, c.expected);
        EXPECT_EQ(parts->git().envConnection()->imported.password, "secret");
        // The draft remembers which worktree it came from along with the connection.
        EXPECT_EQ(parts->git().envConnection()->worktree.id, "shop--fix");
    }
    EXPECT_EQ(h.client->calls("envConnection").front().args[0], "shop--fix");
}

// The error is reported on the banner and not thrown to the caller, and no half-filled draft is
// left behind.
TEST(WorktreeDatabases, AFailedEnvReadGoesToTheErrorBannerAndDraftsNothing) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    parts->projectList().setOwnBox(true);
    h.client->fail("envConnection", FakeFailure::NotFound);
    h.run(parts->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt)));
    EXPECT_FALSE(parts->git().envConnection());
    EXPECT_TRUE(parts->banners().errorBanner());
}

TEST(WorktreeDatabases, AnEnvAnswerAfterTheWindowClosedTouchesNothing) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    h.client->answer("envConnection", readFromEnv("x"));
    h.client->deferNext("envConnection");
    bool finished = false;
    // The lambda captures nothing and takes the task and the flag as parameters. Parameters live
    // in the coroutine's frame, while captures would die with the temporary lambda at the end of
    // this statement, before the coroutine resumes.
    auto waiter = [](QCoro::Task<> t, bool& done) -> QCoro::Task<> {
        co_await std::move(t);
        done = true;
    }(parts->gitRepos().databases().offerEnvConnection(fixWorktree(std::nullopt)), finished);
    // The models are destroyed while the read is still waiting, so the code that resumes after it
    // must not reach for them.
    parts.reset();
    h.client->release("envConnection");
    h.drain();
    h.clock.advance(std::chrono::milliseconds(1));
    h.drain();
    // The task must run to its end even so; one left suspended for good would never set the flag.
    EXPECT_TRUE(finished);
}

// The sidebar's database tab is the window's to show (tested with the
// window); the area asks for it, and selects even a selected connection
// again, which asks for its schema once more.
TEST(WorktreeDatabases, ShowingInTheSidebarClosesThePopoverAsksForTheSidebarAndSelectsAgain) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    parts->projectList().setAllConnections({savedNamed("dev", "Shop Dev")});
    // The connection is selected before the callback is set, so the list below records only what
    // the call itself selects.
    parts->projectList().setSelectedConnectionId(std::string("dev"));
    std::vector<std::string> selected;
    parts->projectList().setOnConnectionSelected([&selected](const std::string& id) { selected.push_back(id); });
    parts->git().setStatusDBOpen(true);
    parts->gitRepos().databases().showConnectionInSidebar("dev");
    h.drain();
    EXPECT_FALSE(parts->git().statusDBOpen());
    EXPECT_EQ(parts->connectionsShown, 1);
    EXPECT_EQ(parts->projectList().selectedConnectionId(), "dev");
    // One entry means the callback ran although the selected id did not change.
    EXPECT_EQ(selected, std::vector<std::string>{"dev"});
}

// Only a saved connection can be edited. For a worktree without one the call does nothing at all,
// so the popover has to stay open.
TEST(WorktreeDatabases, EditingClosesThePopoverAndDraftsTheSavedConnectionOnly) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    parts->projectList().setAllConnections({savedNamed("dev", "Shop Dev")});
    WorktreeDatabases& databases = parts->gitRepos().databases();
    parts->git().setStatusDBOpen(true);
    databases.editWorktreeConnection(fixWorktree(std::nullopt));
    EXPECT_TRUE(parts->git().statusDBOpen());  // nothing saved to edit
    EXPECT_FALSE(parts->git().editConnection());
    databases.editWorktreeConnection(fixWorktree("dev"));
    EXPECT_FALSE(parts->git().statusDBOpen());
    // The draft is dereferenced on the next line, hence the assertion.
    ASSERT_TRUE(parts->git().editConnection());
    EXPECT_EQ(parts->git().editConnection()->id, "dev");
    // The main worktree's database is known only once the worktrees are.
    EXPECT_FALSE(databases.mainWorktreeDB(fixWorktree("dev")));
}

}  // namespace
}  // namespace tolvan::ui::testing
