/*
 * Runs the branch steps of a checkout against a faked box client and checks the arguments sent,
 * the banner or question left behind and the busy text in between. A test seeds the git state and
 * queues answers or failures on the client before it starts a step, since the outcome depends on
 * both. A refused switch becomes a pending question, and answering it goes back through the branch
 * steps as another switch. Requests pile up within one harness, so later checks pick them out by
 * their order.
 */
#include "TolvanUI/models/git/steps/BranchActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// The repo is fixed to "shop", so worktrees built here belong to one repo whatever their id. The
// tests give the main worktree the repo's own name as its id, and others an id such as
// "shop--fix".
GitWorktree branchWorktree(std::string id, std::string name, std::optional<std::string> branch, bool isMain,
                           bool isAgent = false) {
    GitWorktree w;
    w.id = std::move(id);
    w.repo = "shop";
    w.name = std::move(name);
    w.branch = std::move(branch);
    w.isMain = isMain;
    w.isAgent = isAgent;
    return w;
}

// No branch stands for a detached checkout. The head is then the only thing a switch back can
// return to, so a detached case has to pass one.
GitStatus onBranch(std::optional<std::string> branch, std::optional<std::string> head = std::nullopt) {
    GitStatus s;
    s.branch = std::move(branch);
    s.head = std::move(head);
    return s;
}

// Each case holds the reply back, so the busy text can be read while the switch is under way, then
// releases it and checks the request, banner and stored status. Where a way back is offered, the
// action is run too and its request compared with the starting point.
TEST(BranchActions, ASwitchWordsItsOutcomeAndOffersToSwitchBack) {
    const std::string stashed =
        "On feature, changes stashed as \"tolvanbox: before switching to feature\" "
        "(Stashes, in the Git menu).";
    struct Case {
        const char* what;
        std::optional<GitStatus> before;
        std::string branch;
        GitDirtySwitch dirty;
        bool detach;
        std::string message;
        std::string banner;
        // Empty when the checkout already stood on the target: the switch is still sent, but there
        // is nowhere to go back to.
        std::optional<std::string> switchBack;
        // The arguments in order: checkout, target, what to do with local changes, whether commits
        // may be left behind, and whether to detach. A flag that is off goes out as null, not
        // false.
        nlohmann::json sent;
    };
    const Case cases[] = {
        {"carried changes", onBranch("main"), "feature", GitDirtySwitch::Carry, false, "",
         "On feature, changes carried over.", "Switch Back to main",
         nlohmann::json::parse(R"(["shop", "feature", "carry", null, null])")},
        {"stashed changes", onBranch("main"), "feature", GitDirtySwitch::Stash, false, "", stashed,
         "Switch Back to main", nlohmann::json::parse(R"(["shop", "feature", "stash", null, null])")},
        {"the branch it was on already", onBranch("feature"), "feature", GitDirtySwitch::Refuse, false, "",
         "On feature.", std::nullopt, nlohmann::json::parse(R"(["shop", "feature", "refuse", null, null])")},
        {"to a commit, detached, from a detached head", onBranch(std::nullopt, "fedcba9876543210"), "0123456789abcdef",
         GitDirtySwitch::Refuse, true, "", "On 01234567 (detached).", "Switch Back to fedcba98",
         nlohmann::json::parse(R"(["shop", "0123456789abcdef", "refuse", null, true])")},
        {"git warned", onBranch("main"), "feature", GitDirtySwitch::Refuse, false,
         "warning: unable to unlink 'x.lock'\n", "On feature. Git: warning: unable to unlink 'x.lock'.",
         "Switch Back to main", nlohmann::json::parse(R"(["shop", "feature", "refuse", null, null])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        if (c.before) parts->git().setRepoStatus("shop", *c.before);
        h.client->answer("switchBranch", stepResult(c.message, c.branch));
        // Has to come before the call: with an immediate reply the busy entry could be gone before
        // it is checked.
        h.client->deferNext("switchBranch");
        auto switching = parts->gitSteps().branches().switchBranch("shop", c.branch, c.dirty, false, c.detach);
        EXPECT_EQ(parts->gitSteps().runner().gitBusy().at("shop"), QStringLiteral("Switching\u2026"));
        h.client->release("switchBranch");
        h.run(std::move(switching));
        // The entry must go when the step ends, because a leftover one would turn away the next
        // step on this checkout.
        EXPECT_TRUE(parts->gitSteps().runner().gitBusy().empty());
        EXPECT_EQ(h.client->calls("switchBranch").front().args, c.sent);
        EXPECT_EQ(parts->banners().banner(), QString::fromStdString(c.banner));
        EXPECT_EQ(parts->git().repoStatus("shop")->branch, c.branch);
        EXPECT_EQ(h.client->callCount("refs"), 1u);  // refreshed after the switch
        ASSERT_EQ(parts->banners().bannerAction().has_value(), c.switchBack.has_value());
        // Without an action there is nothing to run, and the lines below dereference it.
        if (!c.switchBack) continue;
        EXPECT_EQ(parts->banners().bannerAction()->title, *c.switchBack);
        EXPECT_EQ(parts->banners().bannerAction()->message, c.banner);

        // Switching back is an ordinary switch to where it stood.
        h.client->answer("switchBranch", stepResult(""));
        // run() hands back no task to wait for, so the second request is reached by draining the
        // queue, moving the clock on by a millisecond and draining again. The banner is gone as
        // soon as the action starts, before any of that.
        parts->banners().bannerAction()->run();
        EXPECT_FALSE(parts->banners().banner());
        h.drain();
        h.clock.advance(std::chrono::milliseconds(1));
        h.drain();
        ASSERT_EQ(h.client->calls("switchBranch").size(), 2u);
        const nlohmann::json back = h.client->calls("switchBranch")[1].args;
        // The title shortens a commit to eight characters, but the request carries all of it:
        // "Switch Back to fedcba98" sends "fedcba9876543210".
        EXPECT_EQ(back[1], c.before->branch ? *c.before->branch : *c.before->head);
        EXPECT_EQ(back[2], "refuse");
        // Going back to a branch leaves the detach flag null. Going back to a bare commit must set
        // it.
        EXPECT_EQ(back[4].is_null(), c.before->branch.has_value());
    }
}

// The question counts the files the box found in the way, not every entry of
// the status: untracked files the target lacks are no reason to ask.
TEST(BranchActions, TheSwitchQuestionCountsWhatTheBoxFoundInTheWay) {
    // A leading number counts only when the expected words follow it. "12 uncommitted files in
    // this checkout" gives 12, while a bare "3" is not taken as a count and falls back to the four
    // status entries.
    const struct {
        const char* message;
        std::int64_t files;
    } cases[] = {
        {"1 uncommitted files in this checkout", 1},
        {"12 uncommitted files in this checkout", 12},
        {"uncommitted files in this checkout", 4},  // no count: the status's entries
        {"3", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        GitStatus dirty = onBranch("main", "1a2b3c4d5e6f7a8b");
        // Four differs from the numbers in the messages, so a result of 4 can only be the
        // fallback.
        dirty.entries.resize(4);
        parts->git().setRepoStatus("shop", dirty);
        h.client->fail("switchBranch", APIError("conflict", c.message));
        h.run(parts->gitSteps().branches().switchBranch("shop", "feature", GitDirtySwitch::Refuse, false, false));
        ASSERT_TRUE(parts->gitSteps().questions().pendingSwitch());
        EXPECT_EQ(parts->gitSteps().questions().pendingSwitch()->files, c.files);
    }
}

// One checkout goes through the whole chain: refused for commits left behind, switched anyway,
// refused for local changes, then answered with a stash. The consent given in the first question
// has to survive into the second, or the last request would be refused for the commits again.
TEST(BranchActions, ARefusedSwitchAsksAndTheAnswerSwitchesAgain) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    BranchActions& branches = parts->gitSteps().branches();
    GitQuestions& questions = parts->gitSteps().questions();
    GitStatus dirty = onBranch("main", "1a2b3c4d5e6f7a8b");
    dirty.entries.resize(4);
    parts->git().setRepoStatus("shop", dirty);

    APIError leaves("leaves_commits", "switching would leave 3 commits behind");
    // The detail carries the number of commits as text, here "3", which becomes the question's
    // count of 3.
    leaves.detail = "3";
    h.client->fail("switchBranch", leaves);
    h.run(branches.switchBranch("shop", "feature", GitDirtySwitch::Refuse, false, false));
    ASSERT_TRUE(questions.pendingLeave());
    // The question shows the head cut to eight characters: "1a2b3c4d5e6f7a8b" becomes "1a2b3c4d".
    EXPECT_EQ(*questions.pendingLeave(), (PendingLeave{"shop", "feature", 3, "1a2b3c4d", false}));
    EXPECT_TRUE(parts->gitSteps().runner().gitBusy().empty());
    EXPECT_EQ(h.client->callCount("status"), 0u);  // a refused switch reads nothing again

    // Switch anyway: the same branch, commits may be left, local changes
    // refused; the box now finds changes in the way.
    h.client->fail("switchBranch", FakeFailure::Conflict);
    h.run(branches.switchAnyway(*questions.pendingLeave()));
    EXPECT_FALSE(questions.pendingLeave());
    EXPECT_EQ(h.client->calls("switchBranch")[1].args,
              nlohmann::json::parse(R"(["shop", "feature", "refuse", true, null])"));
    ASSERT_TRUE(questions.pendingSwitch());
    // The count of 4 comes from the status entries, and the true is the consent to leave commits,
    // kept so that the answer can send it on.
    EXPECT_EQ(*questions.pendingSwitch(), (PendingSwitch{"shop", "feature", 4, true, false}));

    h.client->answer("switchBranch", stepResult("", std::string("feature")));
    // The answer supplies only what to do with the changes. Branch, consent and detach flag come
    // from the pending question, which is why the fourth argument below is still true.
    h.run(branches.answerSwitch(*questions.pendingSwitch(), GitDirtySwitch::Stash));
    EXPECT_FALSE(questions.pendingSwitch());
    EXPECT_EQ(h.client->calls("switchBranch")[2].args,
              nlohmann::json::parse(R"(["shop", "feature", "stash", true, null])"));

    // Without a detail a refusal counts one commit; "make a branch first"
    // opens the new-branch sheet on the checkout's HEAD.
    h.client->fail("switchBranch", APIError("leaves_commits", "would leave commits"));
    h.run(branches.switchBranch("shop", "main", GitDirtySwitch::Refuse, false, false));
    ASSERT_TRUE(questions.pendingLeave());
    EXPECT_EQ(questions.pendingLeave()->count, 1);
    // This is a plain call with no task to run: it closes the question and fills in the draft
    // without sending a request.
    branches.makeBranchFirst(*questions.pendingLeave());
    EXPECT_FALSE(questions.pendingLeave());
    EXPECT_EQ(questions.newBranchDraft(), (NewBranchDraft{"shop", std::nullopt, false}));

    // Any other failure is an error banner.
    h.client->fail("switchBranch", FakeFailure::NotFound);
    h.run(branches.switchBranch("shop", "main", GitDirtySwitch::Refuse, false, false));
    EXPECT_TRUE(parts->banners().errorBanner());
}

// A fetch, pull or push the user starts marks the checkout as synced by hand. Each case checks
// that mark next to the single request sent.
TEST(BranchActions, FetchPullAndPushSendTheirRequestAndCountAsSyncedByHand) {
    struct Case {
        const char* what;
        const char* op;
        // Null means the arguments are not compared, as for fetch, where only the number of calls
        // is checked.
        nlohmann::json args;
    };
    const Case cases[] = {
        {"fetch", "fetch", nullptr},
        {"pull fast-forward only", "pull", nlohmann::json::array({"shop", "ffOnly"})},
        {"push", "push", nlohmann::json::array({"shop", false})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        h.client->answer(c.op, stepResult(""));
        BranchActions& branches = parts->gitSteps().branches();
        const std::string op = c.op;
        h.run(op == "fetch"  ? branches.fetch("shop")
              : op == "pull" ? branches.pull("shop", GitPullMode::FfOnly)
                             : branches.push("shop"));
        ASSERT_EQ(h.client->callCount(c.op), 1u);
        if (!c.args.is_null()) {
            EXPECT_EQ(h.client->calls(c.op).front().args, c.args);
        }
        EXPECT_TRUE(parts->git().availability().syncedByHand().contains("shop"));
    }
}

// The push is held open so that the checkout stays busy while a switch is tried. The switch does
// not queue behind it: it ends at once with a banner naming the running step, and no request goes
// out.
TEST(BranchActions, ASwitchOnABusyCheckoutSaysSoAndSendsNothing) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    h.client->deferNext("push");
    auto pushing = parts->gitSteps().branches().push("shop");
    h.run(parts->gitSteps().branches().switchBranch("shop", "feature", GitDirtySwitch::Refuse, false, false));
    EXPECT_EQ(h.client->callCount("switchBranch"), 0u);
    EXPECT_EQ(parts->banners().banner(), QStringLiteral("shop is busy (Pushing\u2026). Try again when it ends."));
    h.client->release("push");
    h.run(std::move(pushing));
    // The turned-away switch must not disturb the push, which still finishes and leaves its mark.
    EXPECT_TRUE(parts->gitSteps().branches().syncedByHand().contains("shop"));
}

// A branch that is checked out somewhere is pulled in that worktree, so its files move along with
// it. A branch checked out nowhere is updated by a separate request sent from the active checkout.
TEST(BranchActions, UpdatingABranchPullsTheWorktreeThatHasItElseUpdatesFromTheActiveCheckout) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    const std::vector<GitWorktree> worktrees = {branchWorktree("shop", "shop", "main", true),
                                                branchWorktree("shop--fix", "fix", "fix-login", false)};
    parts->git().setWorktrees("shop", worktrees);
    // A step reloads the worktrees; the box still has both.
    h.client->answerAlways("worktrees", worktrees);
    // The active worktree is deliberately not the one on main. The pull going to "shop" then shows
    // that the worktree holding the branch wins over the active one.
    parts->git().setActiveWorktree({{"shop", "shop--fix"}});
    h.client->deferNext("pull");
    auto pulling = parts->gitSteps().branches().updateBranch("main", "shop");
    EXPECT_EQ(parts->gitSteps().runner().gitBusy().at("shop"), QStringLiteral("Pulling\u2026"));
    h.client->release("pull");
    h.run(std::move(pulling));
    EXPECT_EQ(h.client->calls("pull").front().args[0], "shop");
    EXPECT_EQ(h.client->calls("pull").front().args[1], "ffOnly");

    h.client->deferNext("updateBranch");
    // Neither worktree has "release", so the request goes to the active "shop--fix", and the busy
    // text is filed under that id rather than the repo's.
    auto updating = parts->gitSteps().branches().updateBranch("release", "shop");
    EXPECT_EQ(parts->gitSteps().runner().gitBusy().at("shop--fix"), QStringLiteral("Updating release\u2026"));
    h.client->release("updateBranch");
    h.run(std::move(updating));
    EXPECT_EQ(h.client->calls("updateBranch").front().args, nlohmann::json::parse(R"(["shop--fix", "release"])"));
    // Unlike a pull, updating a branch that is not checked out does not count as syncing the
    // checkout by hand.
    EXPECT_FALSE(parts->gitSteps().branches().syncedByHand().contains("shop--fix"));
}

TEST(BranchActions, NewBranchTrimsItsNameAndSkipsABlankOne) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    // Spaces and a tab trim down to nothing, so the step ends without a request.
    h.run(parts->gitSteps().branches().newBranch("shop", " \t ", std::nullopt, true));
    EXPECT_EQ(h.client->callCount("createBranch"), 0u);
    h.run(parts->gitSteps().branches().newBranch("shop", "  fix-login\t", std::string("main"), false));
    ASSERT_EQ(h.client->callCount("createBranch"), 1u);
    EXPECT_EQ(h.client->calls("createBranch").front().args[1],
              nlohmann::json(GitNewBranchRequest{"fix-login", std::string("main"), false}));
}

// The outcome depends on who holds the branch: an ordinary worktree becomes the active checkout,
// an agent's worktree opens as a diff card, and a branch held by none is switched to in the active
// checkout. The calls build on each other, as the first moves the active checkout to "shop--fix".
TEST(BranchActions, GoingToABranchWorksWhereItIsCheckedOutOrSwitchesTheActiveCheckout) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    parts->git().setWorktrees(
        "shop", {branchWorktree("shop", "shop", "main", true), branchWorktree("shop--fix", "fix", "fix-login", false),
                 branchWorktree("shop--agent-1a2b3c4", "agent-1a2b3c4", "agent/task", false, true)});
    BranchActions& branches = parts->gitSteps().branches();

    h.run(branches.goToCheckedOutWorktree("fix-login", "shop"));
    EXPECT_EQ(parts->git().activeCheckout("shop"), "shop--fix");
    const QString key = KeyText::command("go.search");
    EXPECT_EQ(
        parts->banners().banner(),
        QStringLiteral("fix-login is checked out in fix. Working there now: files, %1 and changes follow.").arg(key));

    // Cleared so that the next check can tell a silent second call from the banner left by the
    // first.
    parts->banners().setBanner(std::nullopt);
    h.run(branches.goToCheckedOutWorktree("fix-login", "shop"));  // already working there
    EXPECT_FALSE(parts->banners().banner());

    h.run(branches.goToCheckedOutWorktree("agent/task", "shop"));  // the agent's work is reviewed, not entered
    EXPECT_EQ(parts->git().activeCheckout("shop"), "shop--fix");
    ASSERT_EQ(parts->workspace().cards().size(), 1u);
    EXPECT_EQ(parts->workspace().cards().front()->model().body().as<CardBody::Diff>()->repo, "shop--agent-1a2b3c4");

    // No worktree has "release", so this becomes a switch. It goes to "shop--fix", since opening
    // the agent's diff did not change the active checkout, and it refuses rather than touch local
    // changes.
    h.client->answer("switchBranch", stepResult("", std::string("release")));
    h.run(branches.goToCheckedOutWorktree("release", "shop"));
    EXPECT_EQ(h.client->calls("switchBranch").front().args,
              nlohmann::json::parse(R"(["shop--fix", "release", "refuse", null, null])"));
}

}  // namespace
}  // namespace tolvan::ui::testing
