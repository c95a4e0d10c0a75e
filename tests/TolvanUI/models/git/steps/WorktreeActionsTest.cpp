/*
 * Runs the steps that make worktrees, stash and apply changes, and copy ignored files, against a
 * faked box. Making a worktree or stashing marks a key busy while its request is out; afterwards
 * the outcome shows in a banner, or in the error banner on failure. To look at the middle of such
 * a step, a test has the fake hold back the next reply, reads the busy label, then releases the
 * reply and runs the task to its end. The stash draft and the copy sheet live in the shared
 * questions, where the tests set or read them.
 */
#include "TolvanUI/models/git/steps/WorktreeActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

// The main worktree of a repository has the repository's own id, as in "shop" of "shop"; a linked
// one has an id of its own.
GitWorktree worktreeRow(std::string id, std::string repo, std::string name, bool isMain = false) {
    GitWorktree worktree;
    worktree.id = std::move(id);
    worktree.repo = std::move(repo);
    worktree.name = std::move(name);
    worktree.isMain = isMain;
    return worktree;
}

TEST(WorktreeActions, ANewWorktreeIsMadeOncePerRepositoryAndWorkedInAtOnce) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    const GitWorktree made = worktreeRow("shop--fix-login", "shop", "fix-login");
    h.client->answer("addWorktree", made);
    h.client->answerAlways("worktrees", std::vector<GitWorktree>{worktreeRow("shop", "shop", "shop", true), made});
    // Holds back the reply to the first request alone, so shop stays busy while the next calls are
    // made.
    h.client->deferNext("addWorktree");
    WorktreeActions& actions = parts->gitSteps().worktrees();
    // The task runs at once up to the held reply, which is why the busy label can be read before
    // anything waits for it.
    auto making = actions.makeWorktree("shop", "fix/login", true, std::string("main"));
    EXPECT_EQ(parts->gitSteps().runner().gitBusy().at("shop+worktree"), QStringLiteral("Making a worktree\u2026"));
    // A second one for the same repository does nothing; another repository starts at once.
    h.run(actions.makeWorktree("shop", "other", true, std::nullopt));
    // Set after shop's request has gone out, so that each repository gets its own worktree.
    h.client->answer("addWorktree", worktreeRow("web--x", "web", "x"));
    auto other = actions.makeWorktree("web", "x", false, std::nullopt);
    // Two requests, from shop and web: the repeated call for shop ended without sending one.
    EXPECT_EQ(h.client->callCount("addWorktree"), 2u);
    h.client->releaseAll();
    h.run(std::move(making));
    h.run(std::move(other));
    const auto sent = h.client->calls("addWorktree");
    EXPECT_EQ(sent.front().args, nlohmann::json::array({"shop", GitNewWorktreeRequest{"fix/login", true, "main"}}));
    EXPECT_EQ(sent.back().args[0], "web");
    EXPECT_EQ(parts->git().activeCheckout("shop"), "shop--fix-login");
    EXPECT_EQ(parts->git().activeCheckout("web"), "web--x");
    // The name comes from the box's answer and the branch from the request, as the answer carries
    // no branch here. It is shop's banner that stands last, because its reply was held while web's
    // was not.
    EXPECT_EQ(parts->banners().banner(), QStringLiteral("fix-login on fix/login. Working there now."));
    EXPECT_TRUE(parts->gitSteps().runner().gitBusy().empty());
}

TEST(WorktreeActions, AFailedNewWorktreeIsReportedAndLeavesTheActiveCheckout) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    h.client->fail("addWorktree", APIError("invalid", "the folder is in the way"));
    h.run(parts->gitSteps().worktrees().makeWorktree("shop", "x", true, std::nullopt));
    ASSERT_TRUE(parts->banners().errorBanner());
    // The box's words are made into a sentence, with a capital and a full stop added.
    EXPECT_EQ(parts->banners().errorBanner()->sentence, "The folder is in the way.");
    EXPECT_EQ(parts->git().activeCheckout("shop"), "shop");
    // The key has to be freed on failure too; left behind, it would block later worktrees for this
    // repository.
    EXPECT_TRUE(parts->gitSteps().runner().gitBusy().empty());
    EXPECT_EQ(h.client->callCount("worktrees"), 0u);
}

TEST(WorktreeActions, TheStashDraftNamesTheBranchOrHead) {
    struct Case {
        const char* what;
        // Two levels, because no status and a status without a branch are separate inputs, though
        // both end in HEAD. An empty inner optional still fills the outer one, so the detached row
        // does set a status.
        std::optional<std::optional<std::string>> branch;  // none: no status known
        std::string name;
    };
    const Case cases[] = {
        {"on a branch", std::optional<std::string>("main"), "wip on main"},
        {"detached", std::optional<std::string>(), "wip on HEAD"},
        {"no status", std::nullopt, "wip on HEAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        if (c.branch) parts->git().setRepoStatus("shop", stepResult("", *c.branch).status);
        parts->gitSteps().worktrees().stashDraft("shop");
        EXPECT_EQ(parts->gitSteps().questions().stashDraft(), (StashDraft{"shop", c.name}));
    }
}

TEST(WorktreeActions, StashStepsSendTheirRequestsAndReloadTheStashes) {
    GitStash stash;
    stash.index = 2;
    stash.hash = "abc1234abc1234abc1234abc1234abc1234abc12";
    struct Case {
        const char* what;
        const char* op;
        std::function<QCoro::Task<std::optional<GitActionResult>>(WorktreeActions&)> act;
        QString label;
        nlohmann::json args;
        QString banner;
    };
    // git's output of an apply is the status it leaves, ending in advice.
    const std::string applied =
        "On branch main\nChanges not staged for commit:\n\tmodified:   a.txt\n\n"
        "no changes added to commit (use \"git add\" and/or \"git commit -a\")\n";
    const Case cases[] = {
        {"stash", "createStash", [](WorktreeActions& a) { return a.stash("shop", std::string("wip on main")); },
         QStringLiteral("Stashing\u2026"), nlohmann::json::array({"shop", "wip on main", true}),
         QStringLiteral("Saved working directory")},
        {"apply", "stashAction",
         [stash](WorktreeActions& a) { return a.applyStash("shop", stash, GitStashAction::Apply); },
         QStringLiteral("Applying stash\u2026"), nlohmann::json::array({"shop", 2, "apply", *stash.hash}),
         QStringLiteral("Stash applied. It stays in the list.")},
        {"pop", "stashAction", [stash](WorktreeActions& a) { return a.applyStash("shop", stash, GitStashAction::Pop); },
         QStringLiteral("Applying stash\u2026"), nlohmann::json::array({"shop", 2, "pop", *stash.hash}),
         QStringLiteral("Stash applied and dropped.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        // The operation is made a string first, since comparing two char pointers would compare
        // addresses and not text.
        h.client->answer(c.op, stepResult(std::string(c.op) == "createStash" ? "Saved working directory" : applied));
        h.client->deferNext(c.op);
        auto acting = c.act(parts->gitSteps().worktrees());
        // Stash steps are filed under the checkout itself, unlike a new worktree, which uses the
        // key "shop+worktree".
        EXPECT_EQ(parts->gitSteps().runner().gitBusy().at("shop"), c.label);
        h.client->releaseAll();
        EXPECT_TRUE(h.run(std::move(acting)));
        ASSERT_EQ(h.client->callCount(c.op), 1u);
        EXPECT_EQ(h.client->calls(c.op).front().args, c.args);
        EXPECT_GE(h.client->callCount("stashes"), 1u);  // the list is read again
        EXPECT_EQ(parts->banners().banner(), c.banner);
    }
}

TEST(WorktreeActions, TheIgnoredFilesOfferOpensTheSheetOrSaysThereIsNothing) {
    const GitWorktree target = worktreeRow("shop--fix", "shop", "fix");
    GitIgnoredFiles some;
    some.from = "shop";
    some.files = {GitIgnoredFile{".env", 12, true}};
    GitIgnoredFiles none;
    none.from = "shop";
    struct Case {
        const char* what;
        std::optional<GitIgnoredFiles> offer;  // none: the read fails
        bool sheet;
        std::optional<QString> banner;
        bool error;
    };
    // The three outcomes exclude each other: a sheet when there is something to copy, a plain
    // banner when there is not, and an error banner when the list couldn't be read, so a failed
    // read isn't passed off as an empty list.
    const Case cases[] = {
        {"files offered", some, true, std::nullopt, false},
        {"nothing offered", none, false,
         QStringLiteral("Nothing to copy: fix has every ignored file of shop at its top level (.env, *.local)."),
         false},
        {"the read fails", std::nullopt, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        if (c.offer) h.client->answer("ignoredFiles", *c.offer);
        else h.client->fail("ignoredFiles", tolvan::testing::FakeFailure::NotFound);
        h.run(parts->gitSteps().worktrees().offerIgnoredFiles(target));
        EXPECT_EQ(h.client->calls("ignoredFiles").front().args, nlohmann::json::array({"shop--fix"}));
        EXPECT_EQ(parts->gitSteps().questions().copyIgnored().has_value(), c.sheet);
        EXPECT_EQ(parts->banners().banner(), c.banner);
        EXPECT_EQ(parts->banners().errorBanner().has_value(), c.error);
    }
}

TEST(WorktreeActions, CopyingIgnoredFilesClosesTheSheetAndSaysWhatWasCopied) {
    const GitWorktree target = worktreeRow("shop--fix", "shop", "fix");
    using Skipped = GitCopyIgnoredResult::Skipped;
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        GitCopyIgnoredResult result;
        std::optional<QString> banner;
        std::optional<std::string> error;
        std::optional<std::string> details;
        bool statusRead;
    };
    // One copied file is named and more are counted. A skipped file is added to the banner with
    // its reason as long as something was copied. When nothing was, the result becomes an error
    // whose details hold one line per skipped file, as ".env: too large".
    const Case cases[] = {
        {"nothing picked", {}, {}, std::nullopt, std::nullopt, std::nullopt, false},
        {"one file",
         {".env"},
         {{".env"}, {}},
         QStringLiteral("Copied .env into fix."),
         std::nullopt,
         std::nullopt,
         true},
        {"two files, one skipped",
         {".env", "a.local", "b.local"},
         {{".env", "a.local"}, {Skipped{"b.local", "it exists in the worktree now, not overwritten"}}},
         QStringLiteral("Copied 2 files into fix, not b.local (it exists in the worktree now, not overwritten)."),
         std::nullopt,
         std::nullopt,
         true},
        {"all skipped",
         {".env", "x.local"},
         {{}, {Skipped{".env", "too large"}, Skipped{"x.local", "gone"}}},
         std::nullopt,
         "Nothing was copied into fix.",
         ".env: too large\nx.local: gone",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        // Open beforehand, so its closing can be seen in each row, also where nothing was picked
        // and no request goes out.
        parts->gitSteps().questions().setCopyIgnored(CopyIgnoredDraft{target, {}});
        h.client->answer("copyIgnored", c.result);
        h.run(parts->gitSteps().worktrees().copyIgnoredFiles(target, c.paths));
        EXPECT_FALSE(parts->gitSteps().questions().copyIgnored());
        EXPECT_EQ(h.client->callCount("copyIgnored"), c.paths.empty() ? 0u : 1u);
        EXPECT_EQ(parts->banners().banner(), c.banner);
        EXPECT_EQ(
            parts->banners().errorBanner() ? std::optional(parts->banners().errorBanner()->sentence) : std::nullopt,
            c.error);
        if (c.details) {
            EXPECT_EQ(parts->banners().errorBanner()->details, c.details);
        }
        // The status is read again once at least one file was copied; an empty pick, or one where
        // the box skipped all files, leaves it alone.
        EXPECT_EQ(h.client->callCount("status") > 0, c.statusRead);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
