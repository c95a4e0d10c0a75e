#pragma once
// The process-wide cache of checkout statuses. A finished status is answered
// for 2 s; callers asking for one key while its git run is under way share
// that run and its result or failure. Every git write, background run,
// "Check Again", file write and watched change clears it (invalidateAll), so
// the next status read runs git again: a run that was under way still
// answers its own waiters but is not kept, and later callers do not join it.
// Failures are never kept.
//
// Thread-safe. The lock is held only to decide whether to answer, join or
// start a load and to record its end, never while a load runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan {

class Clock;

class GitStatusCache {
public:
    using Load = std::function<GitStatus()>;

    static constexpr std::int64_t kFreshMillis = 2000;

    explicit GitStatusCache(const Clock& clock);
    GitStatusCache(const GitStatusCache&) = delete;
    GitStatusCache& operator=(const GitStatusCache&) = delete;

    // The instance every service of the process uses, on the system clock.
    static GitStatusCache& shared();

    // The status of `key`: a finished one younger than 2 s, else the result
    // of the load under way for it in this generation, else of `load`, run
    // on the calling thread. Throws the load's error.
    GitStatus load(const std::string& key, const Load& load);
    // The same, as the one status the cache and every waiter share.
    std::shared_ptr<const GitStatus> loadShared(const std::string& key, const Load& load);

    // Drops every cached and running status load by moving the generation on.
    void invalidateAll();
    std::uint64_t generation() const { return generation_.load(); }

    // Loads started since the cache was made.
    std::int64_t loads() const;

private:
    // Shared, not copied: a status of a large checkout holds a hundred
    // thousand entries, and the cache and the waiters all read the same one.
    using Shared = std::shared_ptr<const GitStatus>;
    struct Done {
        std::int64_t atMillis = 0;  // on the clock's steady side, so a stepped wall clock keeps it no longer
        Shared status;
    };
    struct Running {
        std::uint64_t generation = 0;
        std::shared_future<Shared> result;
    };

    const Clock& clock_;
    // Read without the lock by generation(); changed only under it.
    std::atomic<std::uint64_t> generation_{0};
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Done> done_;
    std::map<std::string, Running> running_;
    std::int64_t loads_ = 0;
};

}  // namespace tolvan
