/*
 * Checks the questions answered from git data that has already been read: how old the last fetch
 * is, which branch counts as the default, and how worktrees, databases and status are found. The
 * tests put data into a fake through its setters and then ask, so nothing here runs git. Answers
 * differ in what they are keyed by. Refs belong to the repository and are shared by its checkouts,
 * while remotes and status are stored for one checkout.
 */
#include "TolvanUI/models/scope/GitReads.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRef.h"
#include "tests/TolvanUI/support/FakeGitReads.h"

namespace tolvan::ui::testing {
namespace {

GitRef ref(const std::string& name, GitRef::Kind kind, bool head = false) {
    GitRef r;
    r.name = name;
    r.kind = kind;
    r.isHead = head;
    return r;
}

GitWorktree worktree(const std::string& id, bool isMain, std::optional<WorktreeDB> db = std::nullopt) {
    GitWorktree w;
    w.id = id;
    // The repository is derived from the id, so a linked tree such as shop--fix leads back to the
    // main checkout without being told its name.
    w.repo = gitMainCheckoutPath(id);
    w.name = id;
    w.path = "/src/" + id;
    w.isMain = isMain;
    w.db = std::move(db);
    return w;
}

TEST(GitReads, FetchedTextSaysHowLongAgo) {
    FakeGitReads git;
    const Timestamp fetched = *parseIsoDateTime("2025-03-01T09:30:00Z");
    struct Case {
        const char* what;
        // No value means the remotes were never loaded, which gives no text, just like a loaded
        // but empty list of remotes. "Never fetched" needs a remote without a date.
        std::optional<GitRemoteInfo> info;
        // Added to the fetch time to get "now". Units are cut and not rounded: 3599 s is 59 min,
        // and 3600 s is the first to read 1 h. A negative value, as from a clock set back, reads
        // as just now.
        std::int64_t secondsLater;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"never loaded", std::nullopt, 0, std::nullopt},
        {"no remotes", GitRemoteInfo{{}, "2025-03-01T09:30:00Z"}, 0, std::nullopt},
        {"no date", GitRemoteInfo{{"origin"}, std::nullopt}, 0, QStringLiteral("Never fetched")},
        {"59 s", GitRemoteInfo{{"origin"}, "2025-03-01T09:30:00Z"}, 59, QStringLiteral("Fetched just now")},
        {"60 s", GitRemoteInfo{{"origin"}, "2025-03-01T09:30:00Z"}, 60, QStringLiteral("Fetched 1 min ago")},
        {"3599 s", GitRemoteInfo{{"origin"}, "2025-03-01T09:30:00Z"}, 3599, QStringLiteral("Fetched 59 min ago")},
        {"3600 s", GitRemoteInfo{{"origin"}, "2025-03-01T09:30:00Z"}, 3600, QStringLiteral("Fetched 1 h ago")},
        {"86400 s", GitRemoteInfo{{"origin"}, "2025-03-01T09:30:00Z"}, 86400, QStringLiteral("Fetched 1 d ago")},
        {"future", GitRemoteInfo{{"origin"}, "2025-03-01T09:30:00Z"}, -500, QStringLiteral("Fetched just now")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake is shared by the rows, so each row uses a checkout of its own; otherwise one
        // row could see the remotes set by another.
        const std::string checkout = "shop--c" + std::to_string(n++);
        if (c.info) git.setRemotes(checkout, *c.info);
        EXPECT_EQ(git.fetchedText(checkout, Timestamp::fromMillis(fetched.millisSinceEpoch + c.secondsLater * 1000)),
                  c.text);
    }
}

TEST(GitReads, DefaultBranchPrefersMainThenMasterThenTheCheckedOutBranch) {
    using K = GitRef::Kind;
    struct Case {
        const char* what;
        // No value leaves the refs unloaded. That gives HEAD, the same answer as a loaded list
        // without a local branch to pick.
        std::optional<std::vector<GitRef>> refs;
        std::string expected;
    };
    const Case cases[] = {
        {"not loaded", std::nullopt, "HEAD"},
        {"main and master", std::vector{ref("master", K::Branch), ref("main", K::Branch)}, "main"},
        {"master", std::vector{ref("dev", K::Branch, true), ref("master", K::Branch)}, "master"},
        {"checked out", std::vector{ref("dev", K::Branch), ref("fix", K::Branch, true)}, "fix"},
        {"remote main does not count", std::vector{ref("main", K::Remote), ref("v1", K::Tag)}, "HEAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each row, because the rows reuse the name shop and the first one needs it
        // to have no refs.
        FakeGitReads git;
        if (c.refs) git.setRefs("shop", *c.refs);
        EXPECT_EQ(git.defaultBranch("shop"), c.expected);
        EXPECT_EQ(git.defaultBranch("shop--wt"), c.expected);  // a checkout answers for its repository
    }
}

TEST(GitReads, WorktreesAreFoundByCheckoutWithTheirRepositorysMainDatabase) {
    FakeGitReads git;
    WorktreeDB db;
    db.database = "shop";
    // Before any worktrees are set, a lookup gives no value and the list is empty, so callers can
    // ask early.
    EXPECT_FALSE(git.worktree("shop--fix"));
    EXPECT_TRUE(git.repoWorktrees("shop").empty());
    git.setWorktrees("shop", {worktree("shop", true, db), worktree("shop--fix", false)});
    ASSERT_TRUE(git.worktree("shop--fix"));
    EXPECT_EQ(git.worktreeRoot("shop--fix"), (FileRoot{"shop--fix", "shop--fix", "/src/shop--fix", true}));
    EXPECT_FALSE(git.worktree("shop--other"));
    EXPECT_EQ(git.repoWorktrees("shop").size(), 2u);
    // The tree passed in has no database itself; the answer comes from the main worktree stored in
    // the same repository.
    EXPECT_EQ(git.mainCheckoutDatabase(worktree("shop--fix", false)), db);
    // The repository's main checkout is active until a worktree is activated.
    EXPECT_EQ(git.activeCheckout("shop"), "shop");
    git.activateWorktree(worktree("shop--fix", false), false);
    EXPECT_EQ(git.activeCheckout("shop"), "shop--fix");
    git.setStatus("shop--fix", GitStatus{});
    EXPECT_TRUE(git.repoStatus("shop--fix"));
    // Status is not shared like refs: setting it for shop--fix leaves the main checkout without
    // one.
    EXPECT_FALSE(git.repoStatus("shop"));
}

}  // namespace
}  // namespace tolvan::ui::testing
