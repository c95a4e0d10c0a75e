/*
 * Checks the handle of a running coroutine: waiting for its end, reading its result, cancelling it
 * and sharing it between copies, and then awaitAll() on a list of tasks. Bodies sleep on a
 * ManualClock, so the tests decide when each one ends. Wake-ups go through the event loop, which
 * is why the state is checked once before and once after drain() or advance().
 */
#include "TolvanUI/models/runtime/TaskHandle.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/AwaitAll.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

TEST(TaskHandle, EveryAwaiterResumesOnceTheTaskEndsAndNeverInline) {
    ManualClock clock;
    std::vector<std::string> log;
    const TaskHandle<int> handle = TaskHandle<int>::start([&](CancelToken token) -> QCoro::Task<int> {
        co_await clock.sleep(1s, token);
        log.push_back("body");
        co_return 7;
    });
    auto awaiter = [&](std::string name) -> QCoro::Task<> {
        co_await handle.finished();
        // The result is read after finished() returns. The -1 would show up in the log if an
        // awaiter were resumed before the result was stored.
        log.push_back(name + " sees " + std::to_string(handle.result().value_or(-1)));
    };
    awaiter("first");
    awaiter("second");
    ManualClock::drain();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(handle.isDone());

    clock.advance(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"body", "first sees 7", "second sees 7"}));
    EXPECT_TRUE(handle.isDone());

    // A task that already ended still answers through the loop, not inside the await.
    bool late = false;
    // The lambda has a name because a coroutine reaches its captures through the lambda object. A
    // temporary would be gone by the time the body resumes.
    const auto flow1 = [&]() -> QCoro::Task<> {
        co_await handle.finished();
        late = true;
    };
    flow1();
    EXPECT_FALSE(late);
    ManualClock::drain();
    EXPECT_TRUE(late);
}

TEST(TaskHandle, CancelWakesThePendingSleepAtOnce) {
    ManualClock clock;
    // Three states are told apart: empty while the body has not resumed, true after a full sleep,
    // false after a cancelled one.
    std::optional<bool> slept;
    const TaskHandle<> handle =
        TaskHandle<>::start([&](CancelToken token) -> QCoro::Task<> { slept = co_await clock.sleep(600s, token); });
    ManualClock::drain();
    // The body has to be asleep before cancel() is called, otherwise the test would not cover
    // waking a pending sleep.
    ASSERT_EQ(clock.pendingSleeps(), 1u);

    handle.cancel();
    EXPECT_FALSE(slept.has_value()) << "the wake-up must not run inside cancel()";
    ManualClock::drain();
    EXPECT_EQ(slept, false);
    EXPECT_TRUE(handle.isDone());
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_EQ(clock.pendingSleeps(), 0u);

    // A sleep begun on a cancelled token ends at once too.
    std::optional<bool> again;
    const auto flow2 = [&]() -> QCoro::Task<> { again = co_await clock.sleep(1s, handle.token()); };
    flow2();
    ManualClock::drain();
    EXPECT_EQ(again, false);
}

TEST(TaskHandle, AnEscapedExceptionEndsTheTaskWithoutAResult) {
    ManualClock clock;
    const TaskHandle<int> handle = TaskHandle<int>::start([&](CancelToken token) -> QCoro::Task<int> {
        co_await clock.sleep(1s, token);
        // The throw comes after the sleep, so it happens while advance() resumes the body, not
        // inside start(). It reaches neither advance() nor the awaiter: finished() returns as
        // usual, and the empty result is what tells failure from success.
        throw std::runtime_error("box went away");
    });
    bool resumed = false;
    const auto flow3 = [&]() -> QCoro::Task<> {
        co_await handle.finished();
        resumed = true;
    };
    flow3();
    clock.advance(1s);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(handle.isDone());
    EXPECT_FALSE(handle.result().has_value());
}

TEST(TaskHandle, CopiesShareOneTaskAndAnEmptyHandleCountsAsEnded) {
    ManualClock clock;
    const TaskHandle<> a =
        TaskHandle<>::start([&](CancelToken token) -> QCoro::Task<> { co_await clock.sleep(1s, token); });
    const TaskHandle<> b = a;
    EXPECT_EQ(a, b);
    // Cancelling through the copy acts on the shared task, so a, which is const and was not
    // touched, reports it too.
    b.cancel();
    EXPECT_TRUE(a.isCancelled());
    EXPECT_NE(a, TaskHandle<>());
    // With no task behind it there is nothing to wait for, so a default-made handle is done from
    // the start.
    EXPECT_TRUE(TaskHandle<>().isDone());
    ManualClock::drain();
    EXPECT_TRUE(a.isDone());
}

TEST(AwaitAll, ChildrenRunSideBySideAndResultsKeepTheListOrder) {
    ManualClock clock;
    auto child = [&](int value, std::chrono::milliseconds d) -> QCoro::Task<int> {
        co_await clock.sleep(d);
        co_return value;
    };
    std::optional<std::vector<int>> results;
    const auto flow4 = [&]() -> QCoro::Task<> {
        std::vector<QCoro::Task<int>> children;
        // QCoro tasks start when they are called, so each child runs up to its sleep here, before
        // awaitAll() sees the list.
        children.push_back(child(1, 300ms));
        children.push_back(child(2, 100ms));
        children.push_back(child(3, 200ms));
        // QCoro::Task can be moved but not copied, so the whole list is handed over.
        results = co_await awaitAll(std::move(children));
    };
    flow4();
    // All three wait at once: the longest wait alone sets the end.
    EXPECT_EQ(clock.pendingSleeps(), 3u);
    clock.advance(300ms);
    // The children end in the order 2, 3, 1, after 100, 200 and 300ms, yet each result stands at
    // the index of its task.
    EXPECT_EQ(results, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace tolvan::ui
