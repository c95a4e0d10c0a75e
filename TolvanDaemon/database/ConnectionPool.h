#pragma once
// The box's open database sessions, grouped by saved-connection id, so runs,
// schema loads, browsing and exports reuse sessions instead of opening a new
// one each time, and no connection has more sessions open than its settings
// allow. The pool never opens a session itself: each lease brings an opener.
// Whoever leases a session gives it back exactly once with `release`.
//
// Thread rule: one mutex guards every slot. Openers, liveness checks and the
// waits for a free place run outside it; `close` calls (which only queue the
// closing) are made under it. Waiting leases wake in arrival order, one per
// freed place, and re-check everything when they wake.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/io/Clock.h"

namespace tolvan {

class DBSession;

class ConnectionPool {
public:
    // Idle times count suspends: a session that sat idle through one is
    // checked before reuse, as the server may have dropped it meanwhile.
    using TimePoint = BootClock::time_point;
    using Now = std::function<TimePoint()>;
    using Opener = std::function<std::shared_ptr<DBSession>()>;

    struct Limits {
        std::int64_t maxConnections = 3;
        std::chrono::seconds idleTimeout{300};  // zero or less: idle sessions stay
        bool operator==(const Limits&) const = default;
    };

    struct Lease {
        std::shared_ptr<DBSession> session;
        std::int64_t generation = 0;
    };

    // An idle session older than this is checked with "select 1" before reuse.
    static constexpr std::chrono::seconds kCheckAfter{300};
    static constexpr std::chrono::seconds kCheckTimeout{5};
    static constexpr std::chrono::seconds kReapEvery{15};

    explicit ConnectionPool(Now now = &BootClock::now);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // An idle session (the newest) or a new one from `open`. When every place
    // is taken, waits in line at most `maxWait`, then throws DaemonError busy;
    // a lease whose `stop` fires leaves the line and throws CancellationError.
    // Throws what the opener throws.
    Lease lease(const std::string& connection, const Limits& limits, const Opener& open,
                std::chrono::milliseconds maxWait, std::stop_token stop = {});
    // Gives a leased session back: kept idle when healthy, of the current
    // generation and within the limit; closed otherwise. Never fails.
    void release(const std::string& connection, const std::shared_ptr<DBSession>& session, std::int64_t generation,
                 bool broken);
    // Closes the connection's idle sessions and starts a new generation, so
    // sessions lent now are closed when they come back.
    void invalidate(const std::string& connection);
    // Closes idle sessions that idled their connection's idle timeout.
    void reap(TimePoint now);

    // What a slot holds now, for tests and the storage view.
    struct SlotState {
        std::int64_t idle = 0;
        std::int64_t open = 0;
        std::int64_t waiters = 0;
        std::int64_t generation = 0;
        bool operator==(const SlotState&) const = default;
    };
    SlotState state(const std::string& connection) const;

private:
    struct Waiter;
    struct Idle {
        std::shared_ptr<DBSession> session;
        TimePoint since;
    };
    struct Slot {
        std::vector<Idle> idle;  // oldest first
        std::int64_t open = 0;
        std::deque<std::shared_ptr<Waiter>> waiters;
        Limits limits;
        std::int64_t generation = 0;
    };

    void wakeOneLocked(Slot& slot);
    void startReaperLocked();

    Now now_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Slot> slots_;
    bool reaperStarted_ = false;
    std::condition_variable_any reaperWake_;
    std::jthread reaper_;  // last member: stopped and joined first
};

}  // namespace tolvan
