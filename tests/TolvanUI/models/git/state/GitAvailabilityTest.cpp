// The window's Git environment (unknown, usable, restricted, missing), what
// it says about it, and the background fetch on the manual clock.

#include "TolvanUI/models/git/state/GitAvailability.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/support/GitParts.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;

// The baseline the other environments build on. With quietFetch set, the background fetch may run
// against it.
GitEnvironment envUsable() {
    GitEnvironment e;
    e.version = "2.43.0";
    e.supported = true;
    e.quietFetch = true;
    e.missing = false;
    return e;
}

// Git is present but not supported, which differs from missing. The problem text is repeated word
// for word as the first sentence of the banner the tests expect.
GitEnvironment envRestricted() {
    GitEnvironment e = envUsable();
    e.supported = false;
    e.problem = "git 2.20 is older than 2.30";
    return e;
}

GitEnvironment envMissing() {
    GitEnvironment e;
    e.missing = true;
    return e;
}

// A window on one project with two repositories, app and web. The project is replaced and ownBox
// is set before open(), so opening already sees both; the repositories themselves are handed over
// afterwards.
struct EnvWindow {
    explicit EnvWindow(bool ownBox = true) {
        h.seedShop();
        h.box->projects[0] = Project::make("shop", "Shop", {"app", "web"}, {}, {});
        parts.projectList().setOwnBox(ownBox);
        parts.open();
        parts.projectList().setAllRepos({GitRepo{"app", "app", "/app"}, GitRepo{"web", "web", "/web"}});
    }
    GitState& git() const { return parts.git(); }

    // h must stay declared above parts: members are built in this order, and parts is constructed
    // from h.
    BoxHarness h;
    GitParts parts{h};
};

TEST(GitAvailability, TheStartUpReadWarnsOnlyOfARestrictedGit) {
    struct Case {
        const char* what;
        std::optional<GitEnvironment> answer;
        std::optional<QString> banner;
    };
    // A failed read leaves the environment unknown and raises nothing. A missing Git raises no
    // banner either, since it shows up as missingAdvice instead.
    const Case cases[] = {
        {"unknown", std::nullopt, std::nullopt},
        {"usable", envUsable(), std::nullopt},
        {"restricted", envRestricted(),
         QStringLiteral("git 2.20 is older than 2.30. Git reads of repos with filters of their own are refused.")},
        {"missing", envMissing(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvWindow w;
        if (c.answer) w.h.client->answer("gitEnvironment", *c.answer);
        else w.h.client->fail("gitEnvironment", tolvan::testing::FakeFailure::Transport);
        w.h.run(w.git().availability().checkGitEnvironment());
        EXPECT_EQ(w.git().availability().environment(), c.answer);
        EXPECT_EQ(w.parts.banners().banner(), c.banner);
        EXPECT_FALSE(w.parts.banners().errorBanner());
        // The std::string makes this compare the characters; two const char pointers would compare
        // addresses.
        EXPECT_EQ(w.git().availability().missingAdvice().has_value(), c.what == std::string("missing"));
        // Once known it is never read again.
        w.h.run(w.git().availability().loadGitEnvironment());
        // The first check always asks once. A known answer stops the second load, giving 1 call;
        // after the failed read nothing is known, so the load asks again, giving 2.
        EXPECT_EQ(w.h.client->callCount("gitEnvironment"), c.answer ? 1u : 2u);
    }
}

TEST(GitAvailability, CheckAgainSaysWhatItFoundAndReloadsWhenGitCameBack) {
    struct Case {
        const char* what;
        bool ownBox;
        GitEnvironment before;
        GitEnvironment found;
        std::optional<QString> banner;
        bool reloads;
    };
    // Here the user asked for the check, so a Git that is still missing does get a banner, worded
    // by whether the box is this computer. Usable to usable changes nothing and stays silent.
    // Coming back as restricted still counts as Git being back.
    const Case cases[] = {
        {"still missing here", true, envMissing(), envMissing(), QStringLiteral("Still no Git on this computer."),
         false},
        {"still missing elsewhere", false, envMissing(), envMissing(), QStringLiteral("Still no Git on the computer."),
         false},
        {"usable to usable", true, envUsable(), envUsable(), std::nullopt, false},
        {"missing to restricted", true, envMissing(), envRestricted(),
         QStringLiteral("Git is here. Repositories, changes and history are on."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvWindow w(c.ownBox);
        w.git().availability().setEnvironment(c.before);
        // A status the window held while git was missing.
        w.git().setRepoStatus("app", GitStatus{});
        w.h.client->answer("checkGit", c.found);
        w.h.run(w.git().availability().checkGitAgain());
        EXPECT_EQ(w.git().availability().environment(), c.found);
        EXPECT_EQ(w.parts.banners().banner(), c.banner);
        // Only app has a held status, so a reload shows up as exactly one status call. Without a
        // return from missing, none is made.
        EXPECT_EQ(w.h.client->callCount("status"), c.reloads ? 1u : 0u);
    }
}

TEST(GitAvailability, MissingGitOffersOneAdviceToCopyAndRunsNothing) {
    EnvWindow w;
    // Reporting an error with the code git_missing is enough to mark Git as missing. It is turned
    // into the advice rather than an error banner.
    w.parts.banners().report(APIError("git_missing", "no git"));
    ASSERT_TRUE(w.git().availability().gitMissing());
    EXPECT_FALSE(w.parts.banners().errorBanner());
    const auto advice = w.git().availability().missingAdvice();
    ASSERT_TRUE(advice);
    EXPECT_TRUE(advice->text.contains(
        QStringLiteral("install git with your package manager (for example apt install git)"), Qt::CaseInsensitive));
    RecordingSystemActions system;
    w.git().availability().copyInstallCommand(system);
    // The advice is a sentence to read, but what lands on the clipboard is the bare command.
    EXPECT_EQ(system.copied, (std::vector<QString>{QStringLiteral("sudo apt install git")}));

    // Marking it again leaves the recorded environment as it is.
    const auto recorded = w.git().availability().environment();
    w.git().availability().markGitMissing();
    EXPECT_EQ(w.git().availability().environment(), recorded);
    // An environment made by marking, with no answer from the box behind it, has quietFetch set
    // and an empty version.
    EXPECT_EQ(recorded->quietFetch, true);
    EXPECT_TRUE(recorded->version.empty());
}

TEST(GitAvailability, TheBackgroundFetchKeepsTheCheckoutsSyncedByHandFreshEveryTenMinutes) {
    EnvWindow w;
    w.git().availability().setEnvironment(envUsable());
    // web is worked on in web--wt, so that is the checkout the fetch has to follow for this
    // repository.
    w.git().setActiveWorktree({{"web", "web--wt"}});
    w.git().availability().noteSyncedByHand("app");
    w.git().availability().noteSyncedByHand("web--wt");
    w.git().availability().noteSyncedByHand("web");  // not the checkout in use
    GitActionResult fetched;
    fetched.status.branch = "main";
    // Both canned replies are standing ones, because the loop asks for the environment and fetches
    // again on every pass.
    w.h.client->answerAlways("fetch", fetched);
    w.h.client->answerAlways("gitEnvironment", envUsable());
    w.git().availability().startBackgroundFetch();
    // One second short of the ten minutes nothing may be asked, not even the environment; the next
    // second completes 600 and starts the pass.
    w.h.clock.advance(599s);
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("gitEnvironment"), 0u);
    w.h.clock.advance(1s);
    w.h.drain();
    const auto calls = w.h.client->calls("fetch");
    // Three checkouts were noted but two are fetched: web drops out because web--wt is in use for
    // that repository.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, nlohmann::json::parse(R"(["app", true])"));
    EXPECT_EQ(calls[1].args, nlohmann::json::parse(R"(["web--wt", true])"));
    EXPECT_EQ(w.git().repoStatus("app")->branch, "main");
    // Each of the two fetches is followed by one read of the remotes. The busy marks must be gone
    // afterwards, or later steps on those checkouts would find them occupied.
    EXPECT_EQ(w.h.client->callCount("remotes"), 2u);
    EXPECT_TRUE(w.parts.gitSteps().runner().gitBusy().empty());
    // The fetched status counts as fresh.
    w.h.run(w.git().loadStatus("app"));
    EXPECT_EQ(w.h.client->callCount("status"), 0u);

    // A busy checkout is skipped until the next pass.
    w.parts.gitSteps().runner().markBusy("app", QStringLiteral("Pulling\u2026"));
    w.h.clock.advance(600s);
    w.h.drain();
    // Two fetches from the first pass plus one for web--wt make 3; app adds none while it is
    // marked busy.
    EXPECT_EQ(w.h.client->callCount("fetch"), 3u);
    EXPECT_EQ(w.h.client->calls("fetch").back().args[0], "web--wt");
    w.parts.gitSteps().runner().clearGitBusy("app");

    // A box that cannot fetch quietly is never fetched; while git is missing nothing is asked.
    GitEnvironment loud = envUsable();
    // An unset quietFetch is treated as not able to fetch quietly. The environment is read anew on
    // each pass, so the changed reply takes effect without restarting the loop.
    loud.quietFetch.reset();
    w.h.client->answerAlways("gitEnvironment", loud);
    w.h.clock.advance(600s);
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("fetch"), 3u);
    // The passes so far have already read the environment, so the count is remembered and compared
    // instead of expecting zero.
    const std::size_t reads = w.h.client->callCount("gitEnvironment");
    w.git().availability().markGitMissing();
    w.h.clock.advance(600s);
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("gitEnvironment"), reads);
    // The loop ends when the queue is drained, not necessarily inside the stop call, so drain
    // before looking at backgroundFetchRunning.
    w.git().availability().stopBackgroundFetch();
    w.h.drain();
    EXPECT_FALSE(w.git().availability().backgroundFetchRunning());
}

// The window starts on its own box so that a loop is really running, then moves to another box.
// Calling start there must end the old loop and begin none.
TEST(GitAvailability, AWindowOnAnotherBoxNeverFetchesInTheBackground) {
    EnvWindow w(true);
    w.git().availability().startBackgroundFetch();
    EXPECT_TRUE(w.git().availability().backgroundFetchRunning());
    w.parts.projectList().setOwnBox(false);
    w.git().availability().startBackgroundFetch();  // still ends the one started before
    w.h.drain();
    EXPECT_FALSE(w.git().availability().backgroundFetchRunning());
    // 1200 seconds would cover two passes of 600, so a loop that had survived would have read the
    // environment by now.
    w.h.clock.advance(1200s);
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("gitEnvironment"), 0u);
}

}  // namespace
}  // namespace tolvan::ui::testing
