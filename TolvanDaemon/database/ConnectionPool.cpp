/*
 * Lends out database sessions per connection id and caps how many exist at once. A lease takes the
 * newest idle session, else opens one while a place is free, else queues until a release or a
 * failed opening wakes it. A slot's `open` counts idle, lent and still-opening sessions alike, so
 * each path that ends a session must lower it. Generations retire sessions lent before an
 * invalidation, and a background thread closes those idle for too long.
 */
#include "TolvanDaemon/database/ConnectionPool.h"

#include <algorithm>
#include <utility>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"
#include "TolvanDaemon/database/DBSession.h"

namespace tolvan {

// One lease waiting in line. `woken` is set (under the pool's mutex) when a
// freed place is handed to it; it then competes again from the start.
struct ConnectionPool::Waiter {
    // Tells a real hand-over from a spurious wake-up or a timeout.
    bool woken = false;
    // Each waiter has its own condition variable, so a wake reaches exactly the lease chosen; the
    // `_any` kind can also wait on a stop token.
    std::condition_variable_any cv;
};

// The given clock stamps and ages idle sessions; the deadline of a waiting lease uses the steady
// clock instead.
ConnectionPool::ConnectionPool(Now now) : now_(std::move(now)) {}

// The reaper is joined before the mutex is taken, because it needs that mutex to finish its round.
// Sessions still lent out are not closed here.
ConnectionPool::~ConnectionPool() {
    if (reaper_.joinable()) {
        reaper_.request_stop();
        reaper_.join();
    }
    std::scoped_lock lock(mutex_);
    for (auto& [id, slot] : slots_) {
        for (Idle& idle : slot.idle) idle.session->close();
        slot.idle.clear();
    }
}

namespace {

// At least one place, since with a limit of 0 a lease could otherwise do nothing but wait out its
// time.
std::int64_t placesOf(const ConnectionPool::Limits& limits) { return std::max<std::int64_t>(limits.maxConnections, 1); }

}  // namespace

ConnectionPool::Lease ConnectionPool::lease(const std::string& connection, const Limits& limits, const Opener& open,
                                            std::chrono::milliseconds maxWait, std::stop_token stop) {
    // The wait is bounded as a whole, however often the lease wakes and
    // finds its place taken again.
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    std::unique_lock lock(mutex_);
    startReaperLocked();
    for (;;) {
        if (stop.stop_requested()) throw CancellationError();
        Slot& slot = slots_[connection];
        // The latest caller's limits replace the stored ones, and `release` and `reap` then go by
        // them.
        slot.limits = limits;
        if (!slot.idle.empty()) {
            // Taken off the list before the mutex is dropped, so no other lease can get it during
            // the check. It stays counted in `open`.
            Idle idle = std::move(slot.idle.back());
            slot.idle.pop_back();
            const std::int64_t generation = slot.generation;
            if (now_() - idle.since <= kCheckAfter) return Lease{std::move(idle.session), generation};
            // A session idle this long may have been dropped by the server.
            lock.unlock();
            bool alive = true;
            try {
                idle.session->fetch("select 1", {}, kCheckTimeout, stop);
            } catch (...) {
                alive = false;
            }
            lock.lock();
            // The generation was read before the check, so an invalidation in between still gets
            // this session closed on its return.
            if (alive) return Lease{std::move(idle.session), generation};
            idle.session->close();
            Slot& again = slots_[connection];
            again.open = std::max<std::int64_t>(again.open - 1, 0);
            // Each round removes one dead session, so the loop moves on to the next idle one or to
            // opening a new one.
            continue;
        }
        if (slot.open < placesOf(limits)) {
            // The place is reserved before unlocking: with a limit of 3 and 2 open, a second lease
            // arriving during the slow opening sees 3 and waits.
            ++slot.open;
            const std::int64_t generation = slot.generation;
            lock.unlock();
            try {
                std::shared_ptr<DBSession> session = open();
                return Lease{std::move(session), generation};
            } catch (...) {
                // The reserved place is given back and offered to the next in line before the
                // opener's error goes on to the caller.
                lock.lock();
                Slot& again = slots_[connection];
                again.open = std::max<std::int64_t>(again.open - 1, 0);
                wakeOneLocked(again);
                throw;
            }
        }
        auto waiter = std::make_shared<Waiter>();
        slot.waiters.push_back(waiter);
        waiter->cv.wait_until(lock, stop, deadline, [&] { return waiter->woken; });
        // Checked before the timeout, so a lease handed a place at the last moment still tries for
        // it. If that place is gone, it queues again at the back under the same deadline.
        if (waiter->woken) {
            if (!stop.stop_requested()) continue;
            // Cancelled as its turn came: the freed place goes to the next.
            wakeOneLocked(slots_[connection]);
            throw CancellationError();
        }
        // Timed out or cancelled: leave the line, so no freed place is
        // handed to a lease that is gone.
        Slot& again = slots_[connection];
        std::erase(again.waiters, waiter);
        if (stop.stop_requested()) throw CancellationError();
        throw DaemonError::busy("all " + std::to_string(placesOf(limits)) + " sessions of " + connection +
                                    " are in use: try again in a moment",
                                1);
    }
}

void ConnectionPool::release(const std::string& connection, const std::shared_ptr<DBSession>& session,
                             std::int64_t generation, bool broken) {
    if (!session) return;
    std::scoped_lock lock(mutex_);
    auto found = slots_.find(connection);
    if (found == slots_.end()) {
        session->close();
        return;
    }
    Slot& slot = found->second;
    // After the limit drops from 3 to 2 with 3 open, 2 >= 3 fails and this session is closed; the
    // next one returned finds 2 >= 2 and is kept.
    if (!broken && generation == slot.generation && slot.limits.maxConnections >= slot.open) {
        slot.idle.push_back(Idle{session, now_()});
    } else {
        session->close();
        slot.open = std::max<std::int64_t>(slot.open - 1, 0);
    }
    // Both branches make something available, an idle session or a free place, so one waiter is
    // woken either way.
    wakeOneLocked(slot);
}

void ConnectionPool::invalidate(const std::string& connection) {
    std::scoped_lock lock(mutex_);
    auto found = slots_.find(connection);
    if (found == slots_.end()) return;
    Slot& slot = found->second;
    for (Idle& idle : slot.idle) idle.session->close();
    // Lent sessions stay counted until they come back: 3 open with 2 idle leaves 1.
    slot.open = std::max<std::int64_t>(slot.open - static_cast<std::int64_t>(slot.idle.size()), 0);
    slot.idle.clear();
    ++slot.generation;
}

// Takes the mutex itself, so it must not be called with it held.
void ConnectionPool::reap(TimePoint now) {
    std::scoped_lock lock(mutex_);
    for (auto& [id, slot] : slots_) {
        if (slot.limits.idleTimeout <= std::chrono::seconds::zero()) continue;
        std::vector<Idle> kept;
        for (Idle& idle : slot.idle) {
            if (now - idle.since >= slot.limits.idleTimeout) {
                idle.session->close();
                --slot.open;
            } else {
                kept.push_back(std::move(idle));
            }
        }
        slot.open = std::max<std::int64_t>(slot.open, 0);
        slot.idle = std::move(kept);
    }
}

ConnectionPool::SlotState ConnectionPool::state(const std::string& connection) const {
    std::scoped_lock lock(mutex_);
    auto found = slots_.find(connection);
    // Looks up without inserting, so asking about an unknown connection gives zeros and creates no
    // slot.
    if (found == slots_.end()) return {};
    const Slot& slot = found->second;
    return SlotState{static_cast<std::int64_t>(slot.idle.size()), slot.open,
                     static_cast<std::int64_t>(slot.waiters.size()), slot.generation};
}

void ConnectionPool::wakeOneLocked(Slot& slot) {
    if (slot.waiters.empty()) return;
    std::shared_ptr<Waiter> waiter = std::move(slot.waiters.front());
    slot.waiters.pop_front();
    // Already out of the line at this point, so a woken waiter has nothing to erase and cannot be
    // woken twice.
    waiter->woken = true;
    waiter->cv.notify_all();
}

void ConnectionPool::startReaperLocked() {
    if (reaperStarted_) return;
    reaperStarted_ = true;
    reaper_ = std::jthread([this](std::stop_token stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The predicate is constantly false, so just the interval or a stop request ends the
            // wait.
            reaperWake_.wait_for(lock, stop, kReapEvery, [] { return false; });
            if (stop.stop_requested()) return;
            // `reap` locks the same non-recursive mutex, so holding it here would deadlock.
            lock.unlock();
            reap(now_());
            lock.lock();
        }
    });
}

}  // namespace tolvan
