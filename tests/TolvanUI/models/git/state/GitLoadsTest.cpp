/*
 * Checks how GitLoads joins, skips and repeats loads, on a clock the test moves by hand so that
 * nothing waits in real time. Asks run through collect, which writes the answer into an Outcome;
 * the test then advances the clock past the work's sleep and drains, and only after that are the
 * outcomes read. The run counter of the shared CountedWork shows how many asks started work
 * instead of joining or skipping.
 */
#include "TolvanUI/models/git/state/GitLoads.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

// Work that answers after 100 ms on the manual clock, counting its runs.
struct CountedWork {
    ManualClock& clock;
    int runs = 0;
    GitLoads::Result answer;

    GitLoads::Work make() {
        return [this] { return run(this); };
    }
    // Takes the object as a parameter, because a parameter is kept in the coroutine frame while a
    // lambda's captures are not. The CountedWork itself must still outlive the load, which reads
    // the clock through it.
    static QCoro::Task<GitLoads::Result> run(CountedWork* self) {
        ++self->runs;
        const GitLoads::Result answer = self->answer;
        co_await self->clock.sleep(100ms);
        co_return answer;
    }
};

// A default Result already counts as success, so done is what tells a finished load from one that
// never answered.
struct Outcome {
    bool done = false;
    GitLoads::Result result;
};

QCoro::Task<> collect(QCoro::Task<GitLoads::Result> load, Outcome& out) {
    out.result = co_await std::move(load);
    out.done = true;
}

TEST(GitLoads, AsksAtOnceMakeOneLoadAndShareItsOutcome) {
    const struct {
        const char* name;
        GitLoads::Result answer;
    } cases[] = {
        {"success", GitLoads::Result{}},
        {"failure", std::unexpected(APIError("unreachable", "Cannot reach the box."))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        GitLoads loads(clock);
        CountedWork work{clock, 0, c.answer};
        Outcome first, second;
        auto a = collect(loads.load("refs:shop", false, 0ms, work.make()), first);
        auto b = collect(loads.load("refs:shop", false, 0ms, work.make()), second);
        EXPECT_TRUE(loads.isLoading("refs:shop"));
        clock.advance(100ms);
        ManualClock::drain();
        ASSERT_TRUE(first.done && second.done);
        EXPECT_EQ(work.runs, 1);
        EXPECT_EQ(first.result.has_value(), c.answer.has_value());
        EXPECT_EQ(second.result.has_value(), c.answer.has_value());
        if (!c.answer) {
            EXPECT_EQ(second.result.error().code, "unreachable");
        }
        EXPECT_FALSE(loads.isLoading("refs:shop"));

        // A finished load is not fresh at age zero: a later ask loads again.
        Outcome later;
        auto d = collect(loads.load("refs:shop", false, 0ms, work.make()), later);
        clock.advance(100ms);
        ManualClock::drain();
        EXPECT_TRUE(later.done);
        EXPECT_EQ(work.runs, 2);
    }
}

TEST(GitLoads, KeysLoadApartAndAFreshLoadIsSkippedUnlessForced) {
    ManualClock clock;
    GitLoads loads(clock);
    CountedWork work{clock, 0, GitLoads::Result{}};
    Outcome a, b;
    auto ta = collect(loads.load("refs:shop", false, 5s, work.make()), a);
    auto tb = collect(loads.load("refs:blog", false, 5s, work.make()), b);
    EXPECT_EQ(work.runs, 2);
    clock.advance(100ms);
    ManualClock::drain();
    ASSERT_TRUE(a.done && b.done);

    // The cases share one clock and build on each other. The first load ends at 0.1 s; at 1.1 s it
    // is still fresh, at 1.2 s force loads anyway and ends at 1.3 s, and at 6.3 s that load is too
    // old for the 5 s limit.
    const struct {
        const char* name;
        bool force;
        Clock::Duration wait;
        int runsAfter;
    } cases[] = {
        {"fresh", false, 1s, 2},
        {"forced", true, 0ms, 3},
        {"old enough", false, 5s, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.advance(c.wait);
        Outcome out;
        auto t = collect(loads.load("refs:shop", c.force, 5s, work.make()), out);
        clock.advance(100ms);
        ManualClock::drain();
        EXPECT_TRUE(out.done);
        EXPECT_EQ(work.runs, c.runsAfter);
    }
}

}  // namespace
}  // namespace tolvan::ui
