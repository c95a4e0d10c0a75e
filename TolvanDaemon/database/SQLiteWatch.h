#pragma once
// The context that a SQLite session hands to SQLite's progress handler and
// authorizer: what the running statement may do and when it must stop. One
// per session, kept alive by it.
//
// Thread rule: `cancelled` is set from any thread (cancel, the reader going
// away); everything else is touched only on the session's own thread, inside
// or between its SQLite calls.

#include <atomic>
#include <chrono>
#include <optional>

namespace tolvan {

struct SQLiteWatch {
    using Instant = std::chrono::steady_clock::time_point;

    std::atomic<bool> cancelled{false};
    std::optional<Instant> deadline;            // the running statement's time limit
    const std::atomic<bool>* stopped = nullptr;  // the run's stop flag, while it runs
    bool readOnly = false;                       // the run may change nothing
    bool authorizing = false;                    // a statement of the session is being prepared
    bool stepping = false;                       // the run's statement is executing
    bool timedOut = false;                       // the deadline interrupted the statement

    // The progress check: true makes SQLite interrupt the statement.
    bool shouldInterrupt() {
        if (cancelled.load(std::memory_order_relaxed)) return true;
        if (stopped != nullptr && stopped->load(std::memory_order_relaxed)) return true;
        if (deadline && std::chrono::steady_clock::now() > *deadline) {
            timedOut = true;
            return true;
        }
        return false;
    }
};

}  // namespace tolvan
