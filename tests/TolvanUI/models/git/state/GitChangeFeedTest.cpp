// The window's change feed against a scripted box: the long poll's cursor,
// what a change reloads, and the Git cards it reloads or marks stale.

#include "TolvanUI/models/git/state/GitChangeFeed.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/files/FileCardFixture.h"
#include "tests/TolvanUI/models/git/state/FakeGitCard.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;

// A window holding the repositories app and apple. One name begins with the other, so matching a
// change by bare prefix would wrongly reach apple, while the checkout app--feature does belong to
// app.
struct FeedWindow {
    FeedWindow() {
        h.seedShop();
        h.box->projects[0] = Project::make("shop", "Shop", {"app", "apple"}, {}, {});
        parts.open();
        parts.projectList().setAllRepos({GitRepo{"app", "app", "/app"}, GitRepo{"apple", "apple", "/apple"}});
    }
    GitState& git() const { return parts.git(); }
    // The checkout or repository named in each call of one operation, in the order of the calls.
    // It takes the first argument as a string, so it does not suit operations such as gitChanges,
    // whose first argument is a list.
    std::vector<std::string> asked(const std::string& op) const {
        std::vector<std::string> out;
        for (const auto& call : h.client->calls(op)) out.push_back(call.args[0].get<std::string>());
        return out;
    }
    // The workspace card owns the model. The returned pointer is good only while that card stays
    // in the workspace.
    FakeGitCard* addCard(const CardBody& body) {
        auto owned = std::make_unique<FakeGitCard>(body);
        FakeGitCard* card = owned.get();
        parts.workspace().insert(std::make_shared<WorkspaceCard>(Uuid::random(), std::move(owned), std::nullopt,
                                                                 Timestamp{}, false, std::nullopt));
        return card;
    }
    // Finds the card by the address of its model, since two fakes may hold equal bodies. A model
    // that is not in the workspace gives a default Uuid.
    Uuid idOf(const FakeGitCard* card) const {
        for (const auto& c : parts.workspace().cards())
            if (&c->model() == card) return c->id();
        return Uuid();
    }

    BoxHarness h;
    GitParts parts{h};
};

CardBody feedDiff(std::string repo, std::string from, std::string to) {
    CardBody body;
    body.value = CardBody::Diff{std::move(repo), std::move(from), std::move(to), {}, std::nullopt};
    return body;
}

CardBody feedLog(std::string repo) {
    CardBody body;
    body.value = CardBody::Log{std::move(repo), "HEAD", std::nullopt, std::nullopt};
    return body;
}

// The first answer says the box watches from now on: what the window read
// before is read once more, since it may predate a change no event reports.
TEST(GitChangeFeed, TheFirstAnswerReadsAgainWhatTheWindowHoldsAndAnEmptyOneOnlyMovesTheCursor) {
    FeedWindow w;
    // Holding a status for app gives the feed something to reload; state the window never read is
    // not fetched because of a change.
    w.git().setRepoStatus("app", GitStatus{});
    w.h.client->answer("gitChanges", GitChanges{5, {"app"}});
    w.h.client->answer("gitChanges", GitChanges{6, {}});
    w.h.client->answer("gitChanges", GitChanges{7, {"app"}});
    // All four polls are held back, though only three answers are queued. The loop below releases
    // three, so the feed stands waiting in its fourth poll when it is inspected and cancelled.
    w.h.client->deferNext("gitChanges", 4);
    TaskHandle<> feed = TaskHandle<>::start([&w](CancelToken token) { return w.git().feed().watchGitChanges(token); });
    for (int i = 0; i < 3; ++i) {
        w.h.drain();
        EXPECT_TRUE(w.h.client->release("gitChanges"));
    }
    w.h.drain();
    const auto calls = w.h.client->calls("gitChanges");
    ASSERT_EQ(calls.size(), 4u);
    // With no cursor yet, the first poll sends null and 0. Every later one sends the cursor of the
    // answer before it, 5, 6, then 7, together with 20000. The empty answer 6 advances the cursor
    // as well.
    EXPECT_TRUE(calls[0].args[1].is_null());
    EXPECT_EQ(calls[0].args[2], 0);
    EXPECT_EQ(calls[1].args[1], 5);
    EXPECT_EQ(calls[1].args[2], 20000);
    EXPECT_EQ(calls[2].args[1], 6);
    EXPECT_EQ(calls[3].args[1], 7);
    EXPECT_EQ(calls[0].args[0], (nlohmann::json{"app", "apple"}));
    // The first answer and the third, a change after the cursor, reloaded the
    // status; the ids the first answer names do not matter.
    EXPECT_EQ(w.asked("status"), (std::vector<std::string>{"app", "app"}));
    // Cancel comes before the release: the held poll then returns to a cancelled feed, which must
    // end instead of polling again.
    feed.cancel();
    w.h.client->releaseAll();
    w.h.drain();
    EXPECT_TRUE(feed.isDone());
}

TEST(GitChangeFeed, AChangeReloadsOnlyTheStateTheWindowHoldsOfThatRepository) {
    FeedWindow w;
    // Set in an unsorted order on purpose, so the ascending order expected below cannot be mere
    // insertion order.
    for (const char* checkout : {"app--feature", "app", "apple"}) w.git().setRepoStatus(checkout, GitStatus{});
    w.h.run(w.git().feed().applyGitChanges({"app"}));
    // Both checkouts of app in ascending order, not apple; nothing else was held.
    EXPECT_EQ(w.asked("status"), (std::vector<std::string>{"app", "app--feature"}));
    for (const char* op : {"worktrees", "refs", "stashes", "remotes"}) EXPECT_TRUE(w.asked(op).empty()) << op;

    // From here app is worked on in app--feature. Stashes and remotes are kept per checkout and
    // are reloaded for that one, while worktrees and refs are asked for by the repository id app.
    w.git().setActiveWorktree({{"app", "app--feature"}});
    GitWorktree main;
    main.id = main.repo = "app";
    main.isMain = true;
    GitWorktree feature;
    feature.id = "app--feature";
    feature.repo = "app";
    w.h.client->answerAlways("worktrees", std::vector<GitWorktree>{main, feature});
    w.h.run(w.git().loadWorktrees("app"));
    w.h.run(w.git().loadRefs("app"));
    w.h.run(w.git().loadStashes("app--feature"));
    w.h.run(w.git().loadRemotes("app--feature"));
    // The loads above have just made everything fresh. Clearing the record leaves only what the
    // change itself asks for.
    w.h.client->clearCalls();
    w.h.run(w.git().feed().applyGitChanges({"app"}));
    // Every kind again, forced past its freshness, for the checkout in use.
    std::vector<std::string> order;
    for (const auto& call : w.h.client->calls()) order.push_back(call.op + " " + call.args[0].get<std::string>());
    EXPECT_EQ(order, (std::vector<std::string>{"status app", "status app--feature", "worktrees app", "refs app",
                                               "stashes app--feature", "remotes app--feature"}));
}

// A list still on its way when the change comes may have been read before
// it: the forced reload waits for it and asks again.
TEST(GitChangeFeed, AChangeDuringAWorktreeOrStatusLoadReadsOnceMoreAfterIt) {
    FeedWindow w;
    w.h.client->answerAlways("worktrees", std::vector<GitWorktree>{});
    // One reply of each kind is held back, so both loads are still under way when the change
    // arrives.
    w.h.client->deferNext("worktrees");
    w.h.client->deferNext("status");
    TaskHandle<> worktrees = TaskHandle<>::start([&w](CancelToken) { return w.git().loadWorktrees("app"); });
    // No status has been stored yet for app--feature; the load in progress alone must be enough
    // for the change to include it.
    TaskHandle<> status = TaskHandle<>::start([&w](CancelToken) { return w.git().loadStatus("app--feature"); });
    w.h.drain();
    TaskHandle<> change = TaskHandle<>::start([&w](CancelToken) { return w.git().feed().applyGitChanges({"app"}); });
    w.h.drain();
    w.h.client->releaseAll();
    w.h.drain();
    EXPECT_TRUE(change.isDone());
    // One call from the load in progress and one from the change. A single entry would mean the
    // change had settled for a list that might predate it.
    EXPECT_EQ(w.asked("worktrees"), (std::vector<std::string>{"app", "app"}));
    EXPECT_EQ(w.asked("status"), (std::vector<std::string>{"app--feature", "app--feature"}));
}

TEST(GitChangeFeed, CardsOnScreenReloadAndCardsOffScreenWaitForTheirFocus) {
    FeedWindow w;
    w.h.client->answerAlways("refs", std::vector<GitRef>{});
    FakeGitCard* shownDiff = w.addCard(feedDiff("app", "HEAD", "WORKTREE"));
    FakeGitCard* hiddenDiff = w.addCard(feedDiff("app--feature", "HEAD", "WORKTREE"));
    FakeGitCard* neverLoaded = w.addCard(feedDiff("app", "HEAD", "INDEX"));
    FakeGitCard* commit = w.addCard(feedDiff("app", "abc1234^", "abc1234"));
    FakeGitCard* hiddenLog = w.addCard(feedLog("app"));
    FakeGitCard* otherRepo = w.addCard(feedLog("apple"));
    // neverLoaded is left out so that it has no summary. The logs are left out too, and hiddenLog
    // is still marked stale below, so a log does not depend on these flags.
    for (FakeGitCard* c : {shownDiff, hiddenDiff, commit}) {
        c->loaded = true;
        c->summary = true;
    }
    // The focused card is the one on screen; the rest count as off screen.
    w.parts.workspace().setFocusedId(w.idOf(shownDiff));
    w.h.run(w.git().feed().applyGitChanges({"app"}));
    w.h.drain();
    EXPECT_EQ(shownDiff->reloads, 1);
    EXPECT_EQ(hiddenDiff->reloads, 0);
    EXPECT_FALSE(hiddenDiff->loaded);  // its view loads it when it shows
    EXPECT_EQ(neverLoaded->reloads, 0);
    // A commit's diff, abc1234^ to abc1234, cannot be altered by later changes, so it is neither
    // reloaded nor marked, and its loaded flag stays set.
    EXPECT_EQ(commit->reloads, 0);
    EXPECT_TRUE(commit->loaded);
    EXPECT_EQ(hiddenLog->reloads, 0);
    EXPECT_EQ(otherRepo->reloads, 0);
    // Hidden cards wait in two ways: a diff has its loaded flag cleared, while a log is remembered
    // here by id. That is why hiddenDiff is not in the set.
    EXPECT_EQ(w.git().feed().staleCards(), (std::set<Uuid>{w.idOf(hiddenLog)}));

    struct Case {
        const char* what;
        FakeGitCard* focused;
        FakeGitCard* reloaded;
    };
    // The cases share one window and depend on their order: the last one focuses a log that the
    // case before it has already reloaded. hiddenDiff and neverLoaded both have loaded false; what
    // tells them apart is the summary, which only a diff that once answered has.
    const Case cases[] = {
        {"a stale diff reloads", hiddenDiff, hiddenDiff},
        {"a diff that never answered is its view's", neverLoaded, nullptr},
        {"a stale log reloads once", hiddenLog, hiddenLog},
        {"and not again", hiddenLog, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = c.reloaded ? c.reloaded->reloads : 0;
        w.git().feed().refreshStaleCard(w.idOf(c.focused));
        w.h.drain();
        // A null card means no reload is expected. Those cases are covered by the check on
        // neverLoaded and by the final count for hiddenLog.
        if (c.reloaded) {
            EXPECT_EQ(c.reloaded->reloads, before + 1);
        }
        EXPECT_EQ(neverLoaded->reloads, 0);
    }
    // Two focuses, one reload: refreshing takes the id out of the stale set, so the second focus
    // finds nothing to do.
    EXPECT_EQ(hiddenLog->reloads, 1);
    EXPECT_TRUE(w.git().feed().staleCards().empty());
}

// A Git step of the window itself (here committing a merge) tells the
// repository's cards as the feed does a change from outside: a log on screen
// loads again, one off screen when it is next focused, a changes card once.
TEST(GitChangeFeed, TheWindowsOwnGitStepReachesTheLogCardsOfItsRepository) {
    FeedWindow w;
    w.h.client->answerAlways("refs", std::vector<GitRef>{});
    w.h.client->answerAlways("worktrees", std::vector<GitWorktree>{});
    FakeGitCard* shownLog = w.addCard(feedLog("app"));
    FakeGitCard* hiddenLog = w.addCard(feedLog("app"));
    FakeGitCard* changes = w.addCard(feedDiff("app", "HEAD", "WORKTREE"));
    // A range between two branch names is not a commit diff, since from is not to with "^" added,
    // so it can change and must reload.
    FakeGitCard* range = w.addCard(feedDiff("app", "main", "feature"));
    FakeGitCard* otherRepo = w.addCard(feedLog("apple"));
    for (FakeGitCard* c : {changes, range}) {
        c->loaded = true;
        c->summary = true;
    }
    // Focus and split together make two cards count as on screen: the log and the range.
    w.parts.workspace().setFocusedId(w.idOf(shownLog));
    w.parts.workspace().setSplitId(w.idOf(range));
    w.h.client->answer("operation", stepResult("merge done"));
    w.h.run(w.parts.gitSteps().actions().continueOperation("app", GitOperationAction::Continue));
    w.h.drain();
    EXPECT_EQ(shownLog->reloads, 1);
    EXPECT_EQ(hiddenLog->reloads, 0);
    // This card is neither focused nor in the split, yet it loads at once, and exactly once
    // although both the step and the notice to the cards concern it.
    EXPECT_EQ(changes->reloads, 1);
    EXPECT_EQ(range->reloads, 1);
    EXPECT_EQ(otherRepo->reloads, 0);
    // Only the log of app that is off screen is left waiting; the log of apple is untouched by a
    // step in app.
    EXPECT_EQ(w.git().feed().staleCards(), (std::set<Uuid>{w.idOf(hiddenLog)}));
}

// The feed names a repository also when files in it were edited: an open
// file card of that repository (any of its checkouts) reads its file at
// once, without waiting for the disk tick; in focus mode only the cards on
// screen do, as on the tick.
TEST(GitChangeFeed, AChangeMakesTheOpenFileCardsOfItsRepositoryReadTheirFileAtOnce) {
    const struct Case {
        // In both cases four cards are open. apple is another repository and notes is none the
        // window knows, so neither may read its file.
        const char* what;
        bool focusMode;
        std::vector<std::string> read;  // roots whose card took the new version
    } cases[] = {
        {"every card", false, {"app", "app--feature"}},
        {"focus mode", true, {"app--feature"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedWindow w;
        w.h.client->answerAlways("status", GitStatus{});
        std::map<std::string, FileCardModel*> cards;
        Uuid feature;
        for (const char* root : {"app", "app--feature", "apple", "notes"}) {
            auto owned = std::make_unique<FileCardModel>(TestClientExecutor::calls(w.h.client, w.h.clock), w.h.clock,
                                                         root, "src/app.ts");
            cards[root] = owned.get();
            const Uuid id = Uuid::random();
            w.parts.workspace().insert(
                std::make_shared<WorkspaceCard>(id, std::move(owned), std::nullopt, Timestamp{}, false, std::nullopt));
            if (std::string(root) == "app--feature") feature = id;
            // One answer per card, used up by the load in the same round, so every card starts
            // from the same old version.
            w.h.client->answer("readFile", fileCardVersion("old\n", "e1"));
            auto loading = cards[root]->load();
            w.h.drain();
            ASSERT_EQ(cards[root]->text().toStdString(), "old\n");
        }
        w.parts.workspace().setFocusMode(c.focusMode);
        // Without focus mode the focus makes no difference to who reads. With it, app belongs to
        // the changed repository too but is off screen and keeps the old text.
        w.parts.workspace().setFocusedId(feature);
        // Any card that asks gets the new version, so a card reading without cause would show
        // "new" and fail the text check below.
        w.h.client->answerAlways("readFileIfChanged", std::optional(fileCardVersion("new\n", "e2")));
        // Drained only: the clock stands still, so no tick of the timer runs.
        TaskHandle<> change =
            TaskHandle<>::start([&w](CancelToken) { return w.git().feed().applyGitChanges({"app"}); });
        w.h.drain();
        EXPECT_TRUE(change.isDone());
        EXPECT_EQ(w.asked("readFileIfChanged"), c.read);
        for (const auto& [root, card] : cards) {
            // The text is checked as well as the calls: a card that asked must also have taken
            // over what it got.
            const bool read = std::ranges::find(c.read, root) != c.read.end();
            EXPECT_EQ(card->text().toStdString(), read ? "new\n" : "old\n") << root;
        }
    }
}

// Four polls are expected: the first sets cursor 3, the second and third fail and are each
// followed by a pause, and the fourth gets http_404 and ends the feed. The NotFound failure of the
// third is paused on like the transport failure; it does not end the run.
TEST(GitChangeFeed, FailuresPauseFiveSecondsWithTheSameCursorAndA404EndsTheRun) {
    FeedWindow w;
    w.h.client->answer("gitChanges", GitChanges{3, {}});
    w.h.client->fail("gitChanges", tolvan::testing::FakeFailure::Transport);
    w.h.client->fail("gitChanges", tolvan::testing::FakeFailure::NotFound);
    // A standing failure, so a feed that wrongly went on would keep polling and raise the count
    // checked at the end.
    w.h.client->failAlways("gitChanges", APIError("http_404", "Not Found"));
    TaskHandle<> feed = TaskHandle<>::start([&w](CancelToken token) { return w.git().feed().watchGitChanges(token); });
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("gitChanges"), 2u);
    // The pause lasts exactly five seconds: at 4999 ms there are still two calls, and the next
    // millisecond brings the third. The 5 s after that bring the fourth.
    w.h.clock.advance(4999ms);
    EXPECT_EQ(w.h.client->callCount("gitChanges"), 2u);
    w.h.clock.advance(1ms);
    w.h.clock.advance(5s);
    w.h.drain();
    const auto calls = w.h.client->calls("gitChanges");
    ASSERT_EQ(calls.size(), 4u);
    // Failures carry no cursor, so polls two to four all repeat 3. Falling back to null would
    // start the watch over and could lose changes.
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].args[1], 3);
    EXPECT_TRUE(feed.isDone());
    // Twelve pauses' worth of time passes without another call, so no timer was left behind.
    w.h.clock.advance(60s);
    EXPECT_EQ(w.h.client->callCount("gitChanges"), 4u);
}

// Two separate reasons not to poll: Git marked missing, which empties gitRepoIDs although the
// window has repositories, and a window with no repositories. Both runs must return by themselves,
// as neither token is ever cancelled.
TEST(GitChangeFeed, NoRepositoriesOrNoGitMeansNoPoll) {
    FeedWindow w;
    w.git().availability().markGitMissing();
    EXPECT_TRUE(w.git().feed().gitRepoIDs().empty());
    w.h.run(w.git().feed().watchGitChanges(CancelToken()));
    w.parts.git().availability().setEnvironment(GitEnvironment{});
    w.parts.projectList().setAllRepos({});
    w.h.run(w.git().feed().watchGitChanges(CancelToken()));
    EXPECT_EQ(w.h.client->callCount("gitChanges"), 0u);
}

}  // namespace
}  // namespace tolvan::ui::testing
