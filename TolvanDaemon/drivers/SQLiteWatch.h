#pragma once
// The context that a SQLite session hands to SQLite's progress handler and
// authorizer: what the running statement may do and when it must stop. One
// per session, kept alive by it.
//
// Thread rule: `cancelled` is set from any thread (cancel, the reader going
// away) and `stepping` is read by cancel under the session's handle lock;
// everything else is touched only on the session's own thread, inside or
// between its SQLite calls.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "TolvanDaemon/database/Flag.h"

namespace tolvan {

struct SQLiteWatch {
    using Instant = std::chrono::steady_clock::time_point;

    std::atomic<bool> cancelled{false};
    std::optional<Instant> deadline;    // the running statement's time limit
    const Flag* stopped = nullptr;      // the run's stop flag, while it runs
    bool readOnly = false;              // the run may change nothing
    bool authorizing = false;           // a statement of the session is being prepared
    std::atomic<bool> stepping{false};  // the run's statement is executing
    bool timedOut = false;              // the deadline interrupted the statement
    // The transaction control (COMMIT, SAVEPOINT, ...) that the authorizer
    // refused in a read-only run, for the refusal's words; set through the
    // authorizer's const view of the watch.
    mutable std::optional<std::string> refusedControl;

    // The progress check: true makes SQLite interrupt the statement. Only a
    // run's own statement is ever interrupted: the session's cleanup after it
    // (a rollback) must run to its end.
    bool shouldInterrupt() {
        if (!stepping.load(std::memory_order_relaxed)) return false;
        if (cancelled.load(std::memory_order_relaxed)) return true;
        if (stopped != nullptr && stopped->isSet()) return true;
        if (deadline && std::chrono::steady_clock::now() > *deadline) {
            timedOut = true;
            return true;
        }
        return false;
    }
};

}  // namespace tolvan
