/*
 * Drives a ConnectionPool with fake sessions and compares the pool's counters with what the fakes
 * recorded. Each PoolSession counts its closes and the statements run on it, and Opener keeps the
 * sessions it made, so a count can still be read after the pool has let a session go. Where a
 * lease must block, it runs under std::async and the test spins on state() until the pool shows it
 * in line, which fixes the order of events without sleeping. Tests about idle time hand the pool a
 * ManualBootClock and move it themselves. A release passes back both the session and the
 * generation its lease came with.
 */
#include "TolvanDaemon/database/ConnectionPool.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"
#include "tests/TolvanDaemon/database/ScriptedSession.h"
#include "tests/support/ManualBootClock.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedSession;

// A session that counts its closes and answers "select 1" (or fails it).
class PoolSession final : public ScriptedSession {
public:
    // A live session streams one column, one row and the statistics. A dead one emits no event and
    // ends its stream with a DBError, which is how a pool's check learns that the connection is
    // gone.
    explicit PoolSession(bool alive)
        : ScriptedSession(alive ? emitting({QueryEvent::columns({QueryResult::Column{"?column?", "int4"}}),
                                            QueryEvent::rows({{"1"}}), QueryEvent::done(QueryStats{})})
                                : emitting({}, std::make_exception_ptr(DBError{std::nullopt, "gone"}))) {}
    void close() override { ++closes; }
    std::atomic<int> closes{0};
    std::atomic<int> checks{0};
    QueryEvents run(std::string sql, Params params, std::optional<std::int64_t> maxRows, std::int64_t chunk,
                    std::chrono::milliseconds timeout, QueryMode mode, std::optional<std::string> name) override {
        // Counted before the scripted run starts, so a check that fails is counted as well: the
        // "301 s dead" case below expects 1.
        ++checks;
        return ScriptedSession::run(std::move(sql), std::move(params), maxRows, chunk, timeout, mode, std::move(name));
    }
};

// Makes PoolSessions for the pool and remembers them in order of opening, so made[0] is the
// session of the first lease. The function from fn() captures this object by pointer, so the
// Opener must outlive each lease that may call it.
struct Opener {
    std::atomic<int> opened{0};
    bool alive = true;
    std::vector<std::shared_ptr<PoolSession>> made;
    std::mutex mutex;
    ConnectionPool::Opener fn() {
        return [this] {
            // `alive` is read when a session is opened, not when fn() is called, so a test sets it
            // before the first lease.
            auto s = std::make_shared<PoolSession>(alive);
            // A waiting lease opens its session on its own thread, so `made` needs the lock.
            std::scoped_lock lock(mutex);
            made.push_back(s);
            ++opened;
            return std::shared_ptr<DBSession>(s);
        };
    }
};

// An idle timeout of 0 s turns reaping off, as the last case of ReapsSessionsIdleForTheirTimeout
// shows.
ConnectionPool::Limits limits(std::int64_t max, std::chrono::seconds idle = 300s) { return {max, idle}; }

// Spins (no sleeping) until `done` holds; the pool's state is what a waiting
// lease changes, so this is how a test knows a lease is in line.
template <class F>
void until(F done) {
    while (!done()) std::this_thread::yield();
}

TEST(ConnectionPool, ASecondLeaseWaitsForTheFirstAndGetsTheSameSession) {
    ConnectionPool pool;
    Opener open;
    auto first = pool.lease("c", limits(1), open.fn(), 1h);
    auto second = std::async(std::launch::async, [&] { return pool.lease("c", limits(1), open.fn(), 1h); });
    // Releasing before the second lease is in line would leave an idle session to pick up, and the
    // hand-over to a waiter would go untested.
    until([&] { return pool.state("c").waiters == 1; });
    pool.release("c", first.session, first.generation, false);
    auto got = second.get();
    EXPECT_EQ(got.session, first.session);
    EXPECT_EQ(open.opened, 1);
    EXPECT_EQ(pool.state("c"), (ConnectionPool::SlotState{0, 1, 0, 0}));
}

TEST(ConnectionPool, AFullPoolAnswersBusyAfterTheWaitAndTheWaiterLeavesTheLine) {
    ConnectionPool pool;
    Opener open;
    auto held = pool.lease("c", limits(1), open.fn(), 1h);
    try {
        pool.lease("c", limits(1), open.fn(), 0ms);
        ADD_FAILURE() << "no busy";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Busy);
    }
    EXPECT_EQ(pool.state("c").waiters, 0);
    pool.release("c", held.session, held.generation, false);
    // Had the lease that gave up stayed in line, this return could have been handed to it instead
    // of becoming idle.
    EXPECT_EQ(pool.state("c").idle, 1);
}

TEST(ConnectionPool, ACancelledWaiterLeavesTheLineAndLosesNoPlace) {
    ConnectionPool pool;
    Opener open;
    auto held = pool.lease("c", limits(1), open.fn(), 1h);
    std::stop_source stop;
    auto waiting =
        std::async(std::launch::async, [&] { return pool.lease("c", limits(1), open.fn(), 1h, stop.get_token()); });
    until([&] { return pool.state("c").waiters == 1; });
    stop.request_stop();
    EXPECT_THROW(waiting.get(), CancellationError);
    EXPECT_EQ(pool.state("c").waiters, 0);
    pool.release("c", held.session, held.generation, false);
    // With a limit of 1 and no wait, this lease succeeds only if the returned session is idle and
    // no cancelled waiter holds a claim on it.
    auto again = pool.lease("c", limits(1), open.fn(), 0ms);
    EXPECT_EQ(again.session, held.session);
}

TEST(ConnectionPool, AFailedOpenWakesTheNextWaiterWhichOpensItsOwn) {
    ConnectionPool pool;
    Opener open;
    std::promise<void> letFail;
    auto failing = std::async(std::launch::async, [&] {
        return pool.lease(
            "c", limits(1),
            [&]() -> std::shared_ptr<DBSession> {
                letFail.get_future().wait();
                throw DBError{std::nullopt, "connection refused"};
            },
            1h);
    });
    // A connection still being opened already counts as open. That fills the limit of 1 while the
    // opener is blocked on the promise, so the next lease has to wait rather than open a second
    // one.
    until([&] { return pool.state("c").open == 1; });
    auto waiting = std::async(std::launch::async, [&] { return pool.lease("c", limits(1), open.fn(), 1h); });
    until([&] { return pool.state("c").waiters == 1; });
    letFail.set_value();
    EXPECT_THROW(failing.get(), DBError);
    // The failure must free the place and wake this waiter, or it would sit out its hour. Its own
    // opener then runs, which makes `opened` 1; the failing opener is a separate lambda and adds
    // nothing to that count.
    auto got = waiting.get();
    EXPECT_NE(got.session, nullptr);
    EXPECT_EQ(open.opened, 1);
    EXPECT_EQ(pool.state("c").open, 1);
}

// The limit is exclusive: at 300 s the session is lent unchecked, at 301 s it first has to answer
// a statement. A dead one is closed and replaced within the same lease, so the caller gets a new
// session and `open` stays 1.
TEST(ConnectionPool, ChecksOnlySessionsIdleOverFiveMinutes) {
    const struct {
        const char* name;
        std::int64_t idleSeconds;
        bool alive;
        int checks;
        bool reused;
    } cases[] = {
        {"299 s", 299, true, 0, true},
        {"300 s", 300, true, 0, true},
        {"301 s alive", 301, true, 1, true},
        {"301 s dead", 301, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ManualBootClock time(std::chrono::seconds(1'000'000));
        ConnectionPool pool(time);
        Opener open;
        open.alive = c.alive;
        // Idle timeout 0 s, so the check's five minutes are the one time limit at work here.
        auto first = pool.lease("c", limits(3, 0s), open.fn(), 1h);
        pool.release("c", first.session, first.generation, false);
        time.advance(std::chrono::seconds(c.idleSeconds));
        auto second = pool.lease("c", limits(3, 0s), open.fn(), 1h);
        EXPECT_EQ(second.session == first.session, c.reused);
        EXPECT_EQ(open.made[0]->checks, c.checks);
        EXPECT_EQ(open.made[0]->closes, c.reused ? 0 : 1);
        EXPECT_EQ(pool.state("c").open, 1);
    }
}

TEST(ConnectionPool, GivingBackClosesBrokenOldAndSurplusSessions) {
    const struct {
        const char* name;
        bool broken;
        bool invalidated;
        std::int64_t max;
        bool kept;
    } cases[] = {
        {"healthy", false, false, 3, true},
        {"broken", true, false, 3, false},
        {"lent before an invalidation", false, true, 3, false},
        {"max 0 allows one, never kept", false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionPool pool;
        Opener open;
        auto lease = pool.lease("c", limits(c.max), open.fn(), 0ms);
        // Invalidating raises the slot's generation from 0 to 1. The lease still carries 0, so its
        // session is closed on return although it is not broken, and the next lease carries 1.
        if (c.invalidated) pool.invalidate("c");
        pool.release("c", lease.session, lease.generation, c.broken);
        EXPECT_EQ(pool.state("c").idle, c.kept ? 1 : 0);
        EXPECT_EQ(pool.state("c").open, c.kept ? 1 : 0);
        EXPECT_EQ(open.made[0]->closes, c.kept ? 0 : 1);
        auto next = pool.lease("c", limits(c.max), open.fn(), 0ms);
        // Comparing pointers is sound because `lease` still holds the old session, so a new one
        // cannot have been allocated at its address.
        EXPECT_EQ(next.session == lease.session, c.kept);
        EXPECT_EQ(next.generation, c.invalidated ? 1 : 0);
    }
}

TEST(ConnectionPool, ALoweredLimitClosesReturnsUntilItFits) {
    ConnectionPool pool;
    Opener open;
    std::vector<ConnectionPool::Lease> lent;
    for (int i = 0; i < 3; ++i) lent.push_back(pool.lease("c", limits(3), open.fn(), 0ms));
    // The newest lease brings the lower limit of 1 while 3 sessions are open. The first return is
    // closed (3 to 2), so is the second (2 to 1), and the third fits the limit and goes to the
    // waiter. Nothing new is opened.
    auto waiting = std::async(std::launch::async, [&] { return pool.lease("c", limits(1), open.fn(), 1h); });
    until([&] { return pool.state("c").waiters == 1; });
    for (auto& l : lent) pool.release("c", l.session, l.generation, false);
    auto got = waiting.get();
    EXPECT_EQ(got.session, lent[2].session);
    EXPECT_EQ(open.made[0]->closes, 1);
    EXPECT_EQ(open.made[1]->closes, 1);
    EXPECT_EQ(open.made[2]->closes, 0);
    EXPECT_EQ(open.opened, 3);
}

// The timeout is inclusive, unlike the five-minute check: 600 s idle with a 600 s timeout is
// closed, 599 s is kept.
TEST(ConnectionPool, ReapsSessionsIdleForTheirTimeout) {
    const struct {
        std::chrono::seconds timeout;
        std::int64_t idleFor;
        bool closed;
    } cases[] = {{600s, 600, true}, {600s, 599, false}, {0s, 100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeout.count());
        testing::ManualBootClock time(std::chrono::seconds(1'000'000));
        ConnectionPool pool(time);
        Opener open;
        auto lease = pool.lease("c", limits(3, c.timeout), open.fn(), 0ms);
        pool.release("c", lease.session, lease.generation, false);
        time.advance(std::chrono::seconds(c.idleFor));
        pool.reap(time());
        EXPECT_EQ(pool.state("c").idle, c.closed ? 0 : 1);
        EXPECT_EQ(open.made[0]->closes, c.closed ? 1 : 0);
    }
}

TEST(ConnectionPool, AnIdNeverLeasedChangesNothing) {
    ConnectionPool pool;
    auto stray = std::make_shared<PoolSession>(true);
    // A session returned under an id without a slot has no place to go back to, so the pool closes
    // it. None of the three calls may leave a trace in the state of "never".
    pool.release("never", stray, 0, false);
    pool.invalidate("never");
    pool.reap(BootClock::now());
    EXPECT_EQ(stray->closes, 1);
    EXPECT_EQ(pool.state("never"), ConnectionPool::SlotState{});
}

}  // namespace
}  // namespace tolvan
