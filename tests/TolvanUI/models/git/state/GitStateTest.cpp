/*
 * Exercises GitState through a whole window built on a fake box: a test queues answers or failures
 * for an operation, runs a load, then compares the stored state, the banners and the number of
 * calls that reached the box. Deferred answers hold a load in mid-flight, so a second request or a
 * newer status can arrive before it ends. The first tests cover statuses, remotes and stashes; the
 * later ones follow the worktree in use through preferences, file roots and changing worktree
 * lists. Windows built on the same BoxHarness share its preferences, which is how one window sees
 * what another remembered.
 */
#include "TolvanUI/models/git/state/GitState.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;
using tolvan::testing::FakeFailure;

// The branch name serves as a marker: the tests read it back to learn which of several answers
// ended up stored.
GitStatus statusOn(const std::string& branch) {
    GitStatus status;
    status.branch = branch;
    return status;
}

QCoro::Task<> noRootsRead() { co_return; }

// Derives all fields from the checkout id: "shop--fix" gives repo "shop", name "fix" and path
// "/src/fix", while plain "shop" gives name "shop" and path "/src/shop". Tests that compare
// folders rely on these paths.
GitWorktree gitStateWorktree(const std::string& id, bool isMain = false) {
    GitWorktree w;
    w.id = id;
    w.repo = GitState::repoIdOf(id);
    // An id without a double dash is used whole. Without the npos check, npos + 2 would wrap round
    // to 1 and "shop" would be named "hop".
    w.name = id.substr(id.find("--") == std::string::npos ? 0 : id.find("--") + 2);
    w.path = "/src/" + w.name;
    w.isMain = isMain;
    return w;
}

// The Git state of a window on the project "shop", its projects loaded.
struct GitWindow {
    // The project is seeded before the window opens, so that opening finds it.
    GitWindow() {
        h.seedShop();
        parts.open();
    }
    GitState& git() const { return parts.git(); }
    std::size_t asked(const std::string& op) const { return h.client->callCount(op); }

    // Declared before parts, which is built from it and must be destroyed first.
    BoxHarness h;
    GitParts parts{h};
};

TEST(GitState, StatusRequestsJoinARunningLoadAndForcedOnesLoadAgainAfterIt) {
    struct Case {
        const char* what;
        bool secondForced;
        std::size_t asked;
    };
    const Case cases[] = {
        {"unforced joins", false, 1},
        {"forced waits, then loads anew", true, 2},
    };
    // Both answers are held back, so the second request arrives while the first is still running.
    // Releasing one answer ends the first load; a forced request then makes its own call, which
    // raises the count to 2 and stores "two". An unforced one shares the first result, and "two"
    // is never asked for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GitWindow w;
        w.h.client->answer("status", statusOn("one"));
        w.h.client->answer("status", statusOn("two"));
        w.h.client->deferNext("status", 2);
        auto first = w.git().loadStatus("shop");
        auto second = w.git().loadStatus("shop", c.secondForced);
        EXPECT_EQ(w.asked("status"), 1u);
        w.h.client->release("status");
        w.h.drain();
        EXPECT_EQ(w.asked("status"), c.asked);
        // In the forced case the second call is still held here, and running its task would not
        // finish without this.
        w.h.client->releaseAll();
        w.h.run(std::move(first));
        w.h.run(std::move(second));
        EXPECT_EQ(w.git().repoStatus("shop")->branch, c.secondForced ? "two" : "one");
    }
}

TEST(GitState, AnUnforcedStatusRequestIsFreshForThreeSeconds) {
    GitWindow w;
    w.h.run(w.git().loadStatus("shop"));
    struct Case {
        std::chrono::milliseconds after;
        std::size_t asked;
    };
    // The waits add up, since the clock is not reset between cases. At 2 s the first load is still
    // fresh; 1 s more makes it 3 s old, which is no longer fresh, so a second call goes out; the
    // last ask comes right after that one and is skipped.
    const Case cases[] = {{2s, 1}, {1s, 2}, {0ms, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.count());
        w.h.clock.advance(c.after);
        w.h.run(w.git().loadStatus("shop"));
        EXPECT_EQ(w.asked("status"), c.asked);
    }
}

TEST(GitState, AStatusLoadOvertakenByAStoredStatusIsDropped) {
    GitWindow w;
    w.h.client->answer("status", statusOn("stale"));
    w.h.client->deferNext("status");
    // The load has to be under way before the newer status is stored, otherwise nothing would be
    // overtaken.
    auto loading = w.git().loadStatus("shop");
    // A Git step answered while the read was on its way.
    w.git().setRepoStatus("shop", statusOn("after the step"));
    w.h.client->release("status");
    w.h.run(std::move(loading));
    EXPECT_EQ(w.git().repoStatus("shop")->branch, "after the step");

    // The stored status counts as a fresh load, so an unforced ask waits.
    w.h.run(w.git().loadStatus("shop"));
    EXPECT_EQ(w.asked("status"), 1u);
}

TEST(GitState, FailedLoadsDropTheStatusKeepTheRemotesAndEmptyTheStashes) {
    GitWindow w;
    GitRemoteInfo info{{"origin"}, "2025-03-01T09:30:00Z"};
    GitStash stash;
    stash.subject = "wip";
    w.h.client->answer("status", statusOn("main"));
    w.h.client->answer("remotes", info);
    w.h.client->answer("stashes", std::vector<GitStash>{stash});
    w.h.run(w.git().loadStatus("shop"));
    w.h.run(w.git().loadRemotes("shop"));
    w.h.run(w.git().loadStashes("shop"));
    for (const char* op : {"status", "remotes", "stashes"}) w.h.client->fail(op, FakeFailure::Transport);
    // Forced, because the loads just made are still fresh and an unforced request could be skipped
    // without meeting the failure.
    w.h.run(w.git().loadStatus("shop", true));
    w.h.run(w.git().loadRemotes("shop", true));
    w.h.run(w.git().loadStashes("shop", true));
    EXPECT_FALSE(w.git().repoStatus("shop"));
    EXPECT_EQ(w.git().remotes("shop"), info);
    // The entry itself must remain: at() throws for a missing key, so this tells an emptied list
    // from a dropped one.
    EXPECT_TRUE(w.git().stashes().at("shop").empty());
    EXPECT_FALSE(w.parts.banners().errorBanner());  // background loads report nothing
}

TEST(GitState, NothingReachesTheBoxWhileGitIsMissing) {
    GitWindow w;
    // Stored before Git is marked missing, so the last check can show that a skipped load leaves
    // the status alone, unlike a failed load, which drops it.
    w.git().setRepoStatus("shop", statusOn("main"));
    w.git().availability().markGitMissing();
    w.h.run(w.git().loadStatus("shop", true));
    w.h.run(w.git().loadRemotes("shop", true));
    w.h.run(w.git().loadWorktrees("shop", true));
    w.h.run(w.git().loadRefs("shop"));
    for (const char* op : {"status", "remotes", "worktrees", "refs"}) EXPECT_EQ(w.asked(op), 0u) << op;
    EXPECT_TRUE(w.git().repoStatus("shop"));
}

TEST(GitState, CheckoutIdsBelongToTheTextBeforeTheFirstDoubleDash) {
    EXPECT_EQ(GitState::repoIdOf("api--fix--2"), "api");
    EXPECT_EQ(GitState::repoIdOf("api"), "api");
}

TEST(GitState, TheWorktreeInUseIsRememberedPerBoxAndProject) {
    GitWindow w;
    const GitWorktree fix = gitStateWorktree("shop--fix");
    w.git().activateWorktree(fix, false);
    EXPECT_EQ(w.git().activeCheckout("shop"), "shop--fix");
    // The key joins the box's name and the window's project, which keeps the choices of different
    // boxes and projects apart.
    EXPECT_EQ(w.git().activeWorktreesKey(), QStringLiteral("worktrees.active.this computer.shop"));
    const auto stored = w.h.prefs->stringMapValue(w.git().activeWorktreesKey());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(QStringLiteral("shop")), QStringLiteral("shop--fix"));

    // Another window of the same project takes it back; one of another project does not.
    GitParts same(w.h);
    same.git().restoreActiveWorktrees();
    EXPECT_EQ(same.git().activeCheckout("shop"), "shop--fix");
    GitParts other(w.h, std::string("blog"));
    // The window on "blog" reads under its own key and finds nothing there, so the checkout in use
    // for "shop" falls back to the repository id.
    other.git().restoreActiveWorktrees();
    EXPECT_EQ(other.git().activeCheckout("shop"), "shop");
    GitParts none(w.h, std::nullopt);
    // Without a project the last part of the key is empty, but the dot before it stays.
    EXPECT_EQ(none.git().activeWorktreesKey(), QStringLiteral("worktrees.active.this computer."));

    // Back to the main worktree: the entry goes and the dictionary is written without it.
    w.git().activateWorktree(gitStateWorktree("shop", true), false);
    EXPECT_EQ(w.git().activeCheckout("shop"), "shop");
    EXPECT_TRUE(w.h.prefs->stringMapValue(w.git().activeWorktreesKey())->empty());

    // A stored value of the wrong kind reads as no worktrees in use at all.
    w.h.prefs->setStringListMap(w.git().activeWorktreesKey(), {{QStringLiteral("shop"), {QStringLiteral("x")}}});
    w.git().restoreActiveWorktrees();
    EXPECT_TRUE(w.git().activeWorktree().empty());
}

TEST(GitState, ActivatingWithAnnounceSaysWhereFilesFollowAndLoadsTheStatus) {
    GitWindow w;
    GitWorktree fix = gitStateWorktree("shop--fix-login");
    fix.branch = "fix/login";
    w.git().activateWorktree(fix, true);
    EXPECT_EQ(w.parts.banners().banner(),
              QStringLiteral("Working in fix-login (fix/login). Files, Ctrl+K and changes follow this worktree now."));
    // Activation starts the status load without handing back a task, so the queue is drained to
    // let the request go out.
    w.h.drain();
    ASSERT_EQ(w.asked("status"), 1u);
    // The status is asked for the worktree's own checkout id, not for the repository id "shop".
    EXPECT_EQ(w.h.client->calls("status").front().args[0], "shop--fix-login");
}

TEST(GitState, TheFileTreeOfARepositoryShowsTheWorktreeInUse) {
    BoxHarness h;
    // The project holds the repository "shop" and the plain folder "notes". The root "blog" added
    // below belongs to neither and must not appear among the window's roots.
    h.box->projects = {Project::make("shop", "Shop", {"shop"}, {"notes"}, {})};
    GitParts parts(h);
    parts.open();
    FileTree tree(parts.projectList(), parts.git(), parts.reporter(), noRootsRead, parts.calls(), parts.prefs(),
                  QStringLiteral("this computer"));
    const FileRoot shop{"shop", "shop", "/src/shop", true};
    const FileRoot notes{"notes", "notes", "/src/notes", false};
    const FileRoot elsewhere{"blog", "blog", "/src/blog", true};
    parts.projectList().setAllRoots({elsewhere, shop, notes});
    const auto roots = [&] { return parts.projectList().roots(); };

    // Until the worktree list is loaded the window cannot say where the checkout lives.
    parts.git().activateWorktree(gitStateWorktree("shop--fix"), false);
    EXPECT_EQ(roots(), (std::vector{shop, notes}));

    // Created after the activation above, so it counts the one change caused by the loaded
    // worktree list.
    QSignalSpy scoped(&parts.projectList(), &ProjectList::scopeChanged);
    h.client->answer("worktrees", std::vector{gitStateWorktree("shop", true), gitStateWorktree("shop--fix")});
    h.run(parts.git().loadWorktrees("shop", true));
    // The new root takes its id, name and path from the worktree and fills the place of the
    // repository's root, ahead of "notes".
    const FileRoot fix{"shop--fix", "fix", "/src/fix", true};
    EXPECT_EQ(roots(), (std::vector{fix, notes}));
    EXPECT_EQ(scoped.count(), 1);
    EXPECT_EQ(tree.fileRoot("shop--fix"), fix);
    // The main checkout can still be looked up by id although the window's roots no longer list
    // it.
    EXPECT_EQ(tree.fileRoot("shop"), shop);

    // Back in the main checkout the tree lists the repository's own folder again.
    parts.git().activateWorktree(gitStateWorktree("shop", true), false);
    EXPECT_EQ(roots(), (std::vector{shop, notes}));
}

TEST(GitState, AWorktreeListThatLosesTheWorktreeInUseFallsBackToTheMainCheckout) {
    GitWindow w;
    w.git().activateWorktree(gitStateWorktree("shop--fix"), false);
    QSignalSpy scoped(&w.parts.projectList(), &ProjectList::scopeChanged);
    // Counts changes of the list and not loads: three loads below give two signals, one for the
    // first list and one for the list without the fix worktree.
    QSignalSpy lists(&w.git(), &GitState::worktreesChanged);
    const std::vector<GitWorktree> both{gitStateWorktree("shop", true), gitStateWorktree("shop--fix")};
    w.h.client->answer("worktrees", both);
    w.h.run(w.git().loadWorktrees("shop", true));
    EXPECT_EQ(w.git().activeCheckout("shop"), "shop--fix");
    ASSERT_TRUE(w.git().worktree("shop"));  // the main worktree is found by the repository id
    w.h.client->answer("worktrees", both);
    w.h.run(w.git().loadWorktrees("shop", true));
    EXPECT_EQ(lists.count(), 1);  // the same list again changes nothing

    w.h.client->answer("worktrees", std::vector<GitWorktree>{gitStateWorktree("shop", true)});
    w.h.run(w.git().loadWorktrees("shop", true));
    EXPECT_EQ(w.git().activeCheckout("shop"), "shop");
    EXPECT_EQ(lists.count(), 2);
    // The fallback happens silently; the window changes checkout without a banner.
    EXPECT_FALSE(w.parts.banners().banner());
    // What this computer remembers waits for the next choice.
    EXPECT_EQ(w.h.prefs->stringMapValue(w.git().activeWorktreesKey())->at(QStringLiteral("shop")),
              QStringLiteral("shop--fix"));
}

// A picked folder is the checkout the window works in: found in the list
// read for it, or in a later list when the box did not list it yet (a
// worktree made a moment ago), unless another choice came meanwhile.
TEST(GitState, APickedFolderBecomesTheCheckoutInUseWhenItsWorktreeIsListed) {
    const GitWorktree main = gitStateWorktree("shop", true);
    const GitWorktree fix = gitStateWorktree("shop--fix");
    const std::vector<GitWorktree> both{main, fix};
    const std::vector<GitWorktree> mainOnly{main};
    const struct Case {
        const char* name;
        std::string folder;
        std::vector<GitWorktree> first;                 // the list read for the pick
        std::optional<std::vector<GitWorktree>> later;  // a list the change feed reads afterwards
        bool choiceBetween;                             // the person picks the main checkout in between
        std::string inUse;
    } cases[] = {
        {"listed at once", "/src/fix", both, std::nullopt, false, "shop--fix"},
        {"its path written otherwise", "/src/./fix/", both, std::nullopt, false, "shop--fix"},
        {"the main checkout", "/src/shop", both, std::nullopt, false, "shop"},
        {"listed later", "/src/fix", mainOnly, both, false, "shop--fix"},
        {"another choice meanwhile", "/src/fix", mainOnly, both, true, "shop"},
        {"never listed", "/src/other", both, both, false, "shop"},
    };
    // Each case gets a fresh window, so neither a waiting pick nor a remembered worktree carries
    // over. "/src/./fix/" has to find "/src/fix", so the comparison cannot be on the raw text of
    // the path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitWindow w;
        w.h.client->answer("worktrees", c.first);
        w.h.run(w.git().workInFolder("shop", c.folder));
        // Choosing the main checkout ends the wait for the picked folder. The later list does
        // contain the fix worktree, yet the window must stay on "shop".
        if (c.choiceBetween) w.git().activateWorktree(main, false);
        if (c.later) {
            w.h.client->answer("worktrees", *c.later);
            // Forced, so that the list is read again although workInFolder has just read one.
            w.h.run(w.git().loadWorktrees("shop", true));
        }
        EXPECT_EQ(w.git().activeCheckout("shop"), c.inUse);
        EXPECT_FALSE(w.parts.banners().banner());
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
