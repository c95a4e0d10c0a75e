/*
 * Checks how ClientCalls runs a call on a client and hands the result, or an error with a code,
 * back to a waiting coroutine. One table of outcomes goes through two executors: the test one,
 * where a manual clock and drain() decide when answers arrive, and a real thread pool, where an
 * event loop waits for them. Further tests cover delayed and held back answers, and calls that
 * name client areas they were not given.
 */
#include "TolvanUI/models/runtime/ClientCalls.h"

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QEventLoop>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"
#include "tests/support/client/FakeWorkspaceClient.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;
using tolvan::testing::FakeClientPtr;
using tolvan::testing::FakeFailure;
using tolvan::testing::FakeScript;

// Scripts one outcome of "projects" on the fake.
struct ClientCallsCase {
    const char* name;
    std::function<void(FakeScript&)> script;
    std::optional<std::string> projectId;  // an answer
    std::string code;                      // else the error's code
    std::string message;                   // and its text, when fixed
};

// The project is captured by value because the scripts run after this function has returned, when
// its local is gone.
std::vector<ClientCallsCase> clientCallsCases() {
    Project project;
    project.id = "p1";
    return {
        {"answer", [project](FakeScript& f) { f.answer("projects", std::vector<Project>{project}); }, "p1", "", ""},
        {"not found", [](FakeScript& f) { f.fail("projects", FakeFailure::NotFound); }, {}, "not_found", ""},
        {"conflict", [](FakeScript& f) { f.fail("projects", FakeFailure::Conflict); }, {}, "conflict", ""},
        {"busy", [](FakeScript& f) { f.fail("projects", FakeFailure::Busy); }, {}, "busy", ""},
        {"cancelled", [](FakeScript& f) { f.fail("projects", FakeFailure::Cancelled); }, {}, "cancelled", ""},
        {"transport",
         [](FakeScript& f) { f.fail("projects", FakeFailure::Transport); },
         {},
         "unreachable",
         "Cannot reach the box."},
        {"box error",
         [](FakeScript& f) { f.fail("projects", APIError("invalid", "Name is empty.")); },
         {},
         "invalid",
         "Name is empty."},
        {"other exception",
         [](FakeScript& f) {
             // Throws something that is not an APIError. It must still come back as an answer,
             // with the code "internal" and the exception's own text as message, and not escape
             // into the coroutine.
             f.respondAlways("projects",
                             [](const auto&) -> std::vector<Project> { throw std::runtime_error("disk full"); });
         },
         {},
         "internal",
         "disk full"},
    };
}

// A failed ASSERT here leaves only this helper, so the calling loop still goes on to the remaining
// cases.
void checkAnswer(const ClientCallsCase& c, const ClientCalls::Answer<std::vector<Project>>& answer) {
    if (c.projectId) {
        ASSERT_TRUE(answer.has_value()) << answer.error().code;
        ASSERT_EQ(answer->size(), 1u);
        EXPECT_EQ(answer->front().id, *c.projectId);
        return;
    }
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().code, c.code);
    // Cases that leave the message empty check the code alone.
    if (!c.message.empty()) {
        EXPECT_EQ(answer.error().message, c.message);
    }
    // Compared for each failure, so the other codes must also not count as cancelled.
    EXPECT_EQ(ClientCalls::isCancelled(answer.error()), c.code == "cancelled");
}

TEST(ClientCalls, TestExecutorMapsEveryOutcomeAndAnswersOnALaterTurn) {
    for (const ClientCallsCase& c : clientCallsCases()) {
        SCOPED_TRACE(c.name);
        // Clock and fake are new for each case; the call count of exactly one below relies on
        // that.
        ManualClock clock;
        FakeClientPtr fake;
        c.script(*fake);
        const ClientCalls calls = testing::TestClientExecutor::calls(fake, clock);
        std::optional<ClientCalls::Answer<std::vector<Project>>> answer;
        // The lambda has a name because a coroutine's captures live in the lambda object, which
        // must still exist when the coroutine resumes after the co_await.
        const auto flow1 = [&]() -> QCoro::Task<> {
            answer = co_await calls.run([](TolvanWorkspaceClient& client) { return client.projects(); });
        };
        // Runs up to the co_await and returns here with the coroutine suspended. By then the fake
        // has been called, but the answer is only delivered by the drain below.
        flow1();
        EXPECT_EQ(fake->callCount("projects"), 1u) << "the call is made where the model awaits it";
        EXPECT_FALSE(answer.has_value()) << "never answered inside the call";
        ManualClock::drain();
        ASSERT_TRUE(answer.has_value());
        checkAnswer(c, *answer);
    }
}

TEST(ClientCalls, ThreadPoolExecutorMapsEveryOutcome) {
    for (const ClientCallsCase& c : clientCallsCases()) {
        SCOPED_TRACE(c.name);
        FakeClientPtr fake;
        c.script(*fake);
        // Two real worker threads, so here the answer may take any time to arrive and there is no
        // clock to move.
        const ClientCalls calls(fake.asClient(), std::make_shared<ThreadPoolExecutor>(2));
        std::optional<ClientCalls::Answer<std::vector<Project>>> answer;
        QEventLoop loop;
        const auto flow2 = [&]() -> QCoro::Task<> {
            answer = co_await calls.run([](TolvanWorkspaceClient& client) { return client.projects(); });
            loop.quit();
        };
        flow2();
        // If the answer is already there, quit() ran before the loop started and would have no
        // effect, so exec() would wait forever.
        if (!answer) loop.exec();
        ASSERT_TRUE(answer.has_value());
        checkAnswer(c, *answer);
    }
}

// Two calls are started in order but end for different reasons: the delete when the clock reaches
// its latency, the save when the test releases it.
TEST(ClientCalls, LatencyAndDeferredAnswersWaitForTheTest) {
    ManualClock clock;
    FakeClientPtr fake;
    fake->setLatency("deleteProject", 200ms);
    fake->deferNext("saveProject");
    Project saved;
    saved.id = "saved";
    fake->answer("saveProject", saved);
    const ClientCalls calls = testing::TestClientExecutor::calls(fake, clock);

    std::vector<std::string> order;
    const auto flow3 = [&]() -> QCoro::Task<> {
        // The call returns nothing, yet its answer still tells success from failure when tested as
        // a bool.
        const auto done = co_await calls.run([](TolvanWorkspaceClient& c) { c.deleteProject("p9"); });
        order.push_back(done ? "deleted" : "delete failed");
    };
    flow3();
    const auto flow4 = [&]() -> QCoro::Task<> {
        Project p;
        p.id = "new";
        // Keeps its own copy of the project, so the call does not depend on the coroutine's local.
        auto save = [p](TolvanWorkspaceClient& c) { return c.saveProject(p); };
        const auto answer = co_await calls.run(std::move(save));
        order.push_back(answer ? "saved " + answer->id : "save failed");
    };
    flow4();
    ManualClock::drain();
    // Draining alone finishes neither call: the clock has not moved and the save is still held.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(fake->waiting("saveProject"), 1u);

    // One millisecond short of the 200 ms latency, so the delete must still be waiting; the next
    // step reaches it exactly.
    clock.advance(199ms);
    EXPECT_TRUE(order.empty());
    clock.advance(1ms);
    EXPECT_EQ(order, std::vector<std::string>{"deleted"});

    EXPECT_TRUE(fake->release("saveProject"));
    // Just one save was held, so a second release finds nothing and says so.
    EXPECT_FALSE(fake->release("saveProject"));
    ManualClock::drain();
    EXPECT_EQ(order, (std::vector<std::string>{"deleted", "saved saved"}));

    // The log keeps each call's arguments in their wire coding.
    const auto log = fake->calls();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, "deleteProject");
    EXPECT_EQ(log[0].args, nlohmann::json::array({"p9"}));
    EXPECT_EQ(log[1].op, "saveProject");
    // The log has the id that was sent, "new", while the answer carried the scripted id, "saved";
    // that is why the order list reads "saved saved".
    EXPECT_EQ(log[1].args.at(0).at("id"), "new");
}

// A call names the areas it reaches: one of two areas reaches both on the
// same client, in its own order; calls given one area's fake answer a call
// of another area as an internal failure and never reach it.
TEST(ClientCalls, ACallReachesTheAreasItNamesOfTheAreasItWasGiven) {
    ManualClock clock;
    Project project;
    project.id = "p1";
    std::vector<std::string> answers;

    FakeClientPtr whole;
    whole->answer("projects", std::vector<Project>{project});
    const ClientCalls all = testing::TestClientExecutor::calls(whole, clock);
    const auto both = [&]() -> QCoro::Task<> {
        // The parameter types name the areas the call needs. The delete comes first in the body,
        // and the log must show it ahead of "projects".
        auto call = [](TolvanWorkspaceClient& workspace, TolvanGitClient& git) {
            git.deleteRepo("web");
            return workspace.projects().size();
        };
        const auto answer = co_await all.run(std::move(call));
        answers.push_back(answer ? std::to_string(*answer) : answer.error().code);
    };
    both();

    auto alone = std::make_shared<tolvan::testing::FakeWorkspaceClient>();
    alone->answer("projects", std::vector<Project>{project});
    // Given the workspace area only, unlike the fake above, which serves both areas.
    const ClientCalls one = testing::TestClientExecutor::calls<TolvanWorkspaceClient>(alone, clock);
    const auto given = [&]() -> QCoro::Task<> {
        const auto answer = co_await one.run([](TolvanWorkspaceClient& c) { return c.projects().size(); });
        answers.push_back(answer ? std::to_string(*answer) : answer.error().code);
    };
    const auto notGiven = [&]() -> QCoro::Task<> {
        // Compiles although this object has no Git area; the lack shows up only in the answer, as
        // the code "internal".
        const auto answer = co_await one.run([](TolvanGitClient& c) { c.deleteRepo("web"); });
        answers.push_back(answer ? "done" : answer.error().code);
    };
    given();
    notGiven();
    ManualClock::drain();

    // In the order the flows were started: one project counted by each of the first two, then the
    // error.
    EXPECT_EQ(answers, (std::vector<std::string>{"1", "1", "internal"}));
    const auto log = whole->calls();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, "deleteRepo");
    EXPECT_EQ(log[1].op, "projects");
    // Only the "projects" call arrived here; the Git call ended before it could reach this fake.
    ASSERT_EQ(alone->calls().size(), 1u);
    EXPECT_EQ(alone->calls()[0].op, "projects");
}

}  // namespace
}  // namespace tolvan::ui
