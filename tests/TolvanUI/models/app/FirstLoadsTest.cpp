/*
 * Runs the loads a window makes when it starts, against a fake client whose answers can fail or be
 * held back, and checks their order, the banners they leave and whether the sync loop starts.
 * firstLoadsOf makes the task. A test either runs it to its end with h.run or wraps it in a small
 * coroutine that sets a flag, so that it can step in while an answer is pending. The last test
 * steps the harness clock to check the timer that takes information banners away.
 */
#include "TolvanUI/models/app/FirstLoads.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/window/InfoBannerTimer.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui {
namespace {

using testing::WindowHarness;
using tolvan::testing::FakeFailure;

// The model is passed as a QPointer, which turns null when the model is destroyed, so the loads
// can notice that after a wait. The default token is one that nobody cancels.
QCoro::Task<> firstLoadsOf(WindowHarness& h, AppModel& model, CancelToken token = {}) {
    return FirstLoads::run(QPointer<AppModel>(&model), testing::TestClientExecutor::calls(h.client, h.clock), token);
}

TEST(FirstLoads, LoadInOrderThenStartTheSyncLoop) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.run(firstLoadsOf(h, *model));
    // Neighbouring calls of the same operation are folded into one, so "repos", "repos",
    // "fileRoots" counts as "repos", "fileRoots" and the test does not depend on how many requests
    // a step makes.
    std::vector<std::string> order;
    for (const auto& call : h.client->calls())
        if (order.empty() || order.back() != call.op) order.push_back(call.op);
    const std::vector<std::string> expectedStart{"projects", "connections", "gitEnvironment", "repos", "fileRoots"};
    // Guards the range below: begin() + 5 would run past the end of a shorter list.
    ASSERT_GE(order.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5), expectedStart);
    EXPECT_EQ(model->sync().target(), h.work);
    EXPECT_TRUE(model->sync().syncLoopRunning());
    EXPECT_FALSE(model->banners().banner().has_value());
}

TEST(FirstLoads, ABoxThatAnswersNothingStillLeavesAWorkingWindow) {
    WindowHarness h;
    for (const char* op : {"projects", "connections", "gitEnvironment", "repos", "fileRoots", "investigations"})
        h.client->failAlways(op, FakeFailure::Transport);
    auto model = h.makeWindow();
    h.run(firstLoadsOf(h, *model));
    EXPECT_TRUE(model->projectList().projects().empty());
    EXPECT_TRUE(model->banners().errorBanner().has_value());
    // Either state is accepted: a workspace marked as not loaded, or no target at all because no
    // project came back.
    EXPECT_TRUE(model->sync().workspaceUnloaded() || !model->sync().target().has_value());
    EXPECT_TRUE(model->sync().syncLoopRunning());
    // The Git environment is asked once more before the filter check.
    EXPECT_EQ(h.client->callCount("gitEnvironment"), 2u);
}

TEST(FirstLoads, AGitFilterProblemShowsOnlyWhileGitIsThere) {
    const struct {
        const char* name;
        std::optional<std::string> problem;
        // No value means the box did not say whether Git is missing. The problem is then shown, as
        // with false, and just an explicit true hides it.
        std::optional<bool> missing;
        std::optional<QString> banner;
    } cases[] = {
        {"problem", "git 2.20 cannot run filters safely", false,
         QStringLiteral("git 2.20 cannot run filters safely. Git reads of repos with filters of their own are "
                        "refused.")},
        {"problem from an older box", "old git", std::nullopt,
         QStringLiteral("old git. Git reads of repos with filters of their own are refused.")},
        {"missing", "no git", true, std::nullopt},
        {"no problem", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        h.seedShop();
        GitEnvironment environment;
        environment.problem = c.problem;
        environment.missing = c.missing;
        // Has to be a standing answer, because the environment is asked for more than once during
        // the loads.
        h.client->answerAlways("gitEnvironment", environment);
        auto model = h.makeWindow();
        h.run(firstLoadsOf(h, *model));
        EXPECT_EQ(model->banners().banner(), c.banner);
    }
}

TEST(FirstLoads, AWindowClosingDuringTheLoadsNeverStartsItsLoop) {
    WindowHarness h;
    h.seedShop();
    // Holds back the answer to the next "repos" request until releaseAll, which leaves the loads
    // suspended at a known point.
    h.client->deferNext("repos");
    auto model = h.makeWindow();
    CancelToken closing;
    bool done = false;
    // The task and the flag are parameters, not captures: a coroutine keeps its parameters in its
    // own frame, while captures would die with the temporary lambda at the end of this statement.
    auto watch = [](QCoro::Task<> loads, bool& finished) -> QCoro::Task<> {
        co_await std::move(loads);
        finished = true;
    }(firstLoadsOf(h, *model, closing), done);
    h.drain();
    ASSERT_EQ(h.client->waiting("repos"), 1u);
    closing.cancel();
    h.client->releaseAll();
    // Steps the clock until the task ends, at most 50 times, so loads that never finish fail the
    // check below and do not hang the test.
    for (int i = 0; i < 50 && !done; ++i) {
        h.clock.advance(std::chrono::milliseconds(1));
        h.drain();
    }
    EXPECT_TRUE(done);
    // These loads come after "repos", so no request for them shows that the cancelled token was
    // noticed when the held answer arrived.
    EXPECT_EQ(h.client->callCount("fileRoots"), 0u);
    EXPECT_EQ(h.client->callCount("investigations"), 0u);
    EXPECT_FALSE(model->sync().syncLoopRunning());
}

TEST(FirstLoads, TheModelGoingAwayEndsTheLoads) {
    WindowHarness h;
    h.seedShop();
    h.client->deferNext("connections");
    auto model = h.makeWindow();
    bool done = false;
    auto watch = [](QCoro::Task<> loads, bool& finished) -> QCoro::Task<> {
        co_await std::move(loads);
        finished = true;
    }(firstLoadsOf(h, *model), done);
    h.drain();
    // Destroys the model while "connections" is still pending; the answer released next resumes a
    // task whose QPointer is null.
    model.reset();
    h.client->releaseAll();
    for (int i = 0; i < 50 && !done; ++i) {
        h.clock.advance(std::chrono::milliseconds(1));
        h.drain();
    }
    EXPECT_TRUE(done);
    // "repos" follows "connections" in the order of loads, so it must not be asked for once the
    // model is gone.
    EXPECT_EQ(h.client->callCount("repos"), 0u);
}

TEST(InfoBannerTimer, AnInformationBannerLeavesAfterSixSecondsUnlessAButtonBelongsToIt) {
    WindowHarness h;
    auto model = h.makeWindow();
    // Declared after the model and the harness, so it is destroyed before the banners and the
    // clock it was given.
    InfoBannerTimer timer(model->banners(), h.clock);

    model->banners().setBanner(QStringLiteral("Saved."));
    h.clock.advance(std::chrono::milliseconds(4000));
    h.drain();
    model->banners().setBanner(QStringLiteral("Saved."));  // the same text again: no new six seconds
    h.clock.advance(std::chrono::milliseconds(2000));
    h.drain();
    EXPECT_FALSE(model->banners().banner().has_value());

    model->banners().setBanner(QStringLiteral("First."));
    h.clock.advance(std::chrono::milliseconds(4000));
    h.drain();
    model->banners().setBanner(QStringLiteral("Second."));  // the new text gets its own six seconds
    // "Second." is 4 seconds old here although 8 have passed since "First.", so it still shows; 2
    // more seconds complete its own six.
    h.clock.advance(std::chrono::milliseconds(4000));
    h.drain();
    EXPECT_EQ(model->banners().banner(), QStringLiteral("Second."));
    h.clock.advance(std::chrono::milliseconds(2000));
    h.drain();
    EXPECT_FALSE(model->banners().banner().has_value());

    // A button whose message is another text does not hold the banner.
    model->banners().setBannerAction(BannerAction{"Something else.", "Undo", [] {}});
    model->banners().setBanner(QStringLiteral("Copied."));
    h.clock.advance(std::chrono::milliseconds(6000));
    h.drain();
    EXPECT_FALSE(model->banners().banner().has_value());

    // The action is set before the banner and carries the same message, which ties the button to
    // it and keeps it up even after 60 seconds.
    model->banners().setBannerAction(BannerAction{"Moved.", "Undo", [] {}});
    model->banners().setBanner(QStringLiteral("Moved."));
    h.clock.advance(std::chrono::milliseconds(60000));
    h.drain();
    EXPECT_EQ(model->banners().banner(), QStringLiteral("Moved."));
}

}  // namespace
}  // namespace tolvan::ui
