/*
 * Steps SidebarPolling through fake time and scripted answers and judges it by the calls it makes:
 * repository statuses with the change feed behind them, compose statuses, file listings and the
 * reaction to a moved focus. PollWindow prepares the project and, unless told otherwise, leaves
 * the feed unanswered, so that only the first pass loads statuses. The tests build the poller
 * after the state it starts from, drain to let the first pass run, then move the clock or change
 * an area and compare what was asked.
 */
#include "TolvanUI/models/sidebar/SidebarPolling.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestCompose.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;

// Project "shop" with the repositories r1 and r2 and the folder roots a and
// b, and a window's Git state, sidebar and workspace on it (card 1 focused);
// the change feed waits until released unless a test scripts it.
struct PollWindow {
    // The feed has to be held before a poller exists, since its first call goes out with the first
    // pass. An answered feed would load every status once more, which the tests that count loads
    // don't want; with `holdFeed` false the test scripts the answers itself.
    explicit PollWindow(bool holdFeed = true) {
        const std::vector<std::string> repos = {"r1", "r2"};
        h.seedShop();
        h.box->projects[0] = Project::make("shop", "Shop", repos, {"a", "b"}, {});
        if (holdFeed) h.client->deferNext("gitChanges", 1000);
        h.run(areas.projectList().loadProjects());
        std::vector<GitRepo> all;
        for (const std::string& id : repos) all.push_back(GitRepo{id, id, "/" + id});
        areas.projectList().setAllRepos(all);
        areas.projectList().setAllRoots({FileRoot{"a", "a", "/a", false}, FileRoot{"b", "b", "/b", false}});
        sidebar.setCompose(&compose);
        // Focused before any poller is built, so the focus test starts from a known card and can
        // tell a move from the starting state.
        workspace.setFocusedId(cardId(1));
    }
    // Runs while all members still exist, so the background fetch is stopped before the Git state
    // and the clock under it are destroyed.
    ~PollWindow() { git.availability().stopBackgroundFetch(); }
    SidebarPolling::Areas polled() { return {areas.scope(), git, sidebar, workspace}; }
    // The ids the statuses were asked for, in call order, repeats included. For a repository
    // working in a worktree this is the worktree's id, such as "r2--wt".
    std::vector<std::string> statusLoads() const {
        std::vector<std::string> out;
        for (const auto& call : h.client->calls("status")) out.push_back(call.args[0].get<std::string>());
        return out;
    }
    std::size_t feedCalls() const { return h.client->calls("gitChanges").size(); }

    // Order matters: the harness comes first because the areas, the card lookup, the Git state and
    // the sidebar are built from it, and `cards` stands before `git`, which takes it. Destruction
    // runs the other way round.
    BoxHarness h;
    ProjectAreas areas{h};
    FakeCardLookup cards{areas.calls(), h.clock};
    GitState git{areas.calls(),       h.clock,          *h.prefs, QStringLiteral("this computer"),
                 areas.projectList(), areas.reporter(), cards};
    SidebarState sidebar{*h.prefs, QStringLiteral("this computer"), std::string("shop")};
    Workspace workspace;
    SidebarTestCompose compose;
};

// `generation` is the cursor that the next feed request sends back; `repos` names the repositories
// that changed.
GitChanges pollingChanges(std::int64_t generation, std::vector<std::string> repos = {}) {
    return GitChanges{generation, std::move(repos)};
}

TEST(SidebarPolling, LoadsTheStatusOfEachRepositorysCheckoutInUseOnceInOrder) {
    PollWindow w;
    w.git.setActiveWorktree({{"r2", "r2--wt"}});
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    EXPECT_EQ(w.statusLoads(), (std::vector<std::string>{"r1", "r2--wt"}));
    // Later passes of time do not repeat it: the feed says what changed.
    w.h.clock.advance(60s);
    EXPECT_EQ(w.statusLoads().size(), 2u);
}

TEST(SidebarPolling, WithGitMissingNoGitWorkRunsAndFindingGitAgainStartsIt) {
    PollWindow w;
    // Set before the poller is built, so the first pass already finds Git missing: no repository
    // is watched, and neither a status nor a feed call goes out.
    GitEnvironment missing;
    missing.missing = true;
    w.git.availability().setEnvironment(missing);
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    EXPECT_TRUE(SidebarPolling::watchedRepoIds(w.git).empty());
    EXPECT_TRUE(w.statusLoads().empty());
    EXPECT_EQ(w.feedCalls(), 0u);

    // A default environment is not missing. The change alone must start the work, with one status
    // load for each repository and a single feed call, which stays held.
    w.git.availability().setEnvironment(GitEnvironment{});
    w.h.drain();
    EXPECT_EQ(w.statusLoads(), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(w.feedCalls(), 1u);
}

TEST(SidebarPolling, TheChangeFeedReloadsTheChangedRepositoriesAtOnce) {
    PollWindow w(false);
    w.h.client->answer("gitChanges", pollingChanges(5));
    // "elsewhere" is not a repository of this project, so of the two names only r2 leads to a
    // status load.
    w.h.client->answer("gitChanges", pollingChanges(6, {"r2", "elsewhere"}));
    w.h.client->failAlways("gitChanges", APIError("http_404", "Not Found"));
    // Holds the first two answers so the test can let them out one at a time. The third call is
    // not held: it gets the 404 at once, which ends the feed and keeps the drain from going round
    // for ever.
    w.h.client->deferNext("gitChanges", 2);
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    EXPECT_TRUE(w.h.client->release("gitChanges"));
    w.h.drain();
    EXPECT_TRUE(w.h.client->release("gitChanges"));
    w.h.drain();
    // The first pass loaded both and the first answer (the box watches them
    // from then on) once more; the change reloads r2 although its status is
    // less than 3 s old.
    EXPECT_EQ(w.statusLoads(), (std::vector<std::string>{"r1", "r2", "r1", "r2", "r2"}));
    const auto calls = w.h.client->calls("gitChanges");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].args[1].is_null());  // the first asks without a cursor
    // Each answer's generation becomes the next cursor: null, then 5, then 6.
    EXPECT_EQ(calls[1].args[1], 5);
    EXPECT_EQ(calls[2].args[1], 6);
    EXPECT_EQ(calls[2].args[0], (nlohmann::json{"r1", "r2"}));
}

TEST(SidebarPolling, TheChangeFeedRetriesAfterFiveSecondsAndEndsWhereTheBoxHasNone) {
    PollWindow w(false);
    // The script in call order: an answer, two failures that are retried, then the 404 that ends
    // the feed.
    w.h.client->answer("gitChanges", pollingChanges(1));
    w.h.client->fail("gitChanges", tolvan::testing::FakeFailure::Busy);
    // A box without the route answers 404; a missing repository is a
    // failure like any other.
    w.h.client->fail("gitChanges", tolvan::testing::FakeFailure::NotFound);
    w.h.client->failAlways("gitChanges", APIError("http_404", "Not Found"));
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    // An answer is followed by the next request without a wait, so the success and the Busy
    // failure both fall into the first drain. The five seconds count from that failure.
    EXPECT_EQ(w.feedCalls(), 2u);
    // 4.9 s is just short of the wait and the next 0.1 s completes it, which pins the delay to
    // five seconds from both sides.
    w.h.clock.advance(4900ms);
    EXPECT_EQ(w.feedCalls(), 2u);
    w.h.clock.advance(100ms);
    EXPECT_EQ(w.feedCalls(), 3u);
    w.h.clock.advance(5s);
    EXPECT_EQ(w.feedCalls(), 4u);
    // Long enough for twelve more retries, so an unchanged count shows that the feed has ended and
    // isn't merely waiting.
    w.h.clock.advance(60s);
    EXPECT_EQ(w.feedCalls(), 4u);
}

TEST(SidebarPolling, ANewRepositoryListStartsTheGitWorkAnew) {
    PollWindow w;
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    EXPECT_EQ(polling.gitRuns(), 1);
    w.areas.projectList().setAllRepos({GitRepo{"r1", "r1", "/r1"}});
    w.h.drain();
    EXPECT_EQ(polling.gitRuns(), 2);
    // The old feed was cancelled while it waited; the new one asks for r1 alone.
    const auto calls = w.h.client->calls("gitChanges");
    // The first call is the held one for r1 and r2, the second belongs to the new run.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].args[0], (nlohmann::json{"r1"}));
    // Roots that change alone leave the Git work be.
    w.areas.projectList().setAllRoots({FileRoot{"a", "a", "/a", false}});
    w.h.drain();
    EXPECT_EQ(polling.gitRuns(), 2);
}

TEST(SidebarPolling, ComposeIsPolledEveryTenSecondsOnlyForLiveStacksWhileActive) {
    PollWindow w;
    // Only "a" is live. Both are loaded by the first pass, but ten seconds later only "a" is asked
    // for again.
    w.compose.set("a", sidebarTestStack("a", true));
    w.compose.set("b", sidebarTestStack("b", false));
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    EXPECT_EQ(w.compose.loads, (std::vector<std::string>{"a", "b"}));  // the first pass loads every root
    w.compose.loads.clear();
    w.h.clock.advance(9s);
    EXPECT_TRUE(w.compose.loads.empty());
    w.h.clock.advance(1s);
    EXPECT_EQ(w.compose.loads, (std::vector<std::string>{"a"}));

    w.compose.loads.clear();
    // The 30 s that follow would hold three polls if the application were still active.
    polling.setApplicationActive(false);
    w.h.clock.advance(30s);
    EXPECT_TRUE(w.compose.loads.empty());
}

TEST(SidebarPolling, StoppedStacksAskNothingAfterTheFirstPass) {
    PollWindow w;
    // "b" has no status at all, and the fake's load brings none, so neither root counts as live.
    // The 60 s below span six intervals without a load.
    w.compose.set("a", sidebarTestStack("a", false));
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    w.compose.loads.clear();
    w.h.clock.advance(60s);
    EXPECT_TRUE(w.compose.loads.empty());
}

TEST(SidebarPolling, BecomingActiveReloadsEveryComposeStatusAndEveryListing) {
    PollWindow w;
    // Declared before the poller, so the counter outlives the object that sets off the callback.
    int listings = 0;
    w.sidebar.setRefreshListings([&listings]() -> QCoro::Task<> {
        ++listings;
        co_return;
    });
    SidebarPolling polling(w.polled(), w.h.clock, false);
    w.h.drain();
    w.compose.loads.clear();
    // Half of the ten second interval, so the loads after it come from becoming active and not
    // from the timer. No stack is live here either, yet both roots are loaded.
    w.h.clock.advance(5s);  // the compose task sleeps
    polling.setApplicationActive(true);
    w.h.drain();
    EXPECT_EQ(w.compose.loads, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(listings, 1);
    polling.setApplicationActive(true);  // still active: nothing new
    w.h.drain();
    EXPECT_EQ(listings, 1);
}

TEST(SidebarPolling, RemovingARootRestartsTheComposeWorkWhichLoadsTheRestAtOnce) {
    PollWindow w;
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    w.compose.loads.clear();
    w.areas.projectList().setAllRoots({FileRoot{"b", "b", "/b", false}});
    w.h.drain();
    // "b" was loaded by the first run already and has no live stack; it is loaded again because a
    // new run begins with a full pass over the roots that are left.
    EXPECT_EQ(w.compose.loads, (std::vector<std::string>{"b"}));
    EXPECT_EQ(polling.composeRuns(), 2);
}

TEST(SidebarPolling, TheFocusReactionRunsOncePerMoveAndNotAtFirst) {
    PollWindow w;
    std::vector<std::optional<Uuid>> refreshed;
    w.sidebar.setRefreshFocusedCard([&refreshed](const std::optional<Uuid>& id) { refreshed.push_back(id); });
    SidebarPolling polling(w.polled(), w.h.clock, true);
    w.h.drain();
    EXPECT_TRUE(refreshed.empty());
    const std::optional<Uuid> first = w.workspace.focusedId();
    // Picks a card that differs from the one in focus, so the first call below is a real move.
    const Uuid other = first == cardId(1) ? cardId(2) : cardId(1);
    w.workspace.setFocusedId(other);
    w.workspace.setFocusedId(other);  // no move
    w.workspace.setFocusedId(first);
    // Three calls, two moves: the repeated card is dropped. Nothing is drained in between, so the
    // reaction has to run within setFocusedId itself.
    EXPECT_EQ(refreshed, (std::vector<std::optional<Uuid>>{other, first}));
}

}  // namespace
}  // namespace tolvan::ui::testing
