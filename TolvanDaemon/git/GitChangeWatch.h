#pragma once
// The box's side of the Git change feed: watches the git directory of every
// repository a client asked about within the last 300 s, turns changes there
// (and changes other services report) into a per-repository change
// generation, and answers the long poll with the generation and the
// repositories that changed since the caller's last answer. A change becomes
// visible only after the owner's callback (which clears the Git service's
// caches) has returned, so a client that wakes finds fresh data.
//
// Thread-safe. The lock is never held while git runs, a watcher starts or
// stops, or the change callback runs; a long poll waits for the change
// notice (holding no thread over HTTP) and wakes on the first change.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/fs/RootWatcher.h"
#include "TolvanDaemon/util/LongPoll.h"

namespace tolvan {

class Clock;

class GitChangeWatch {
public:
    // The repository's git common directory, or none (unknown id, git failed).
    using CommonDir = std::function<std::optional<std::string>(const std::string& repo)>;
    // Runs before a change of `repo` becomes visible, and when the watch of
    // `repo` starts.
    using OnChange = std::function<void(const std::string& repo)>;

    static constexpr std::int64_t kMaxWaitMillis = 25'000;
    static constexpr std::int64_t kForgetAfterMillis = 300'000;

    GitChangeWatch(CommonDir commonDir, OnChange onChange, const Clock& clock,
                   std::chrono::milliseconds latency = std::chrono::milliseconds(500));
    ~GitChangeWatch();
    GitChangeWatch(const GitChangeWatch&) = delete;
    GitChangeWatch& operator=(const GitChangeWatch&) = delete;

    // Marks the ids as asked about (watching those not yet watched), then
    // answers: without `since` at once with no ids (the first cursor); when
    // the box's generation is below `since` (it restarted) at once with every
    // id; otherwise once one of the ids changed after `since`, the wait
    // (0 to 25,000 ms) passed or `stop` was requested. Never fails.
    GitChanges changes(const std::vector<std::string>& repos, std::optional<std::int64_t> since,
                       std::int64_t waitMillis, std::stop_token stop = {});
    // One look of that poll, whose wait ends at `deadline`.
    PollLook<GitChanges> look(const std::vector<std::string>& repos, std::optional<std::int64_t> since,
                              std::chrono::steady_clock::time_point deadline, const std::stop_token& stop);
    static std::chrono::milliseconds waitOf(std::int64_t waitMillis);

    // A change that no event under the git directory shows, reported for a
    // checkout id; counts only for a repository that is being watched.
    void note(const std::string& checkoutId);

    // Forgets every repository last asked about more than 300 s before `now`,
    // on the clock's steady side: a stepped wall clock neither drops every
    // watch at once nor keeps an unasked one for a day.
    void prune(std::chrono::steady_clock::time_point now);

    // Whether a batch counts: downloads into "objects" and "lfs" alone do not.
    static bool matters(const RootWatcher::Batch& batch);

    std::int64_t generation() const;
    // Whether `repo` has an entry (with or without a file-system watcher).
    bool isWatching(const std::string& repo) const;

private:
    struct Watched {
        std::string dir;
        std::unique_ptr<RootWatcher> watcher;  // none on a network file system or when it could not start
    };
    // What watcher callbacks reach: they hold it weakly, so a callback that
    // arrives after the watch is gone does nothing.
    struct Shared {
        mutable std::mutex mutex;
        ChangeNotice changed;
        // guarded by mutex
        std::int64_t generation = 0;
        std::map<std::string, std::int64_t> changedAt;
        std::map<std::string, Watched> watchers;
        std::map<std::string, std::chrono::steady_clock::time_point> asked;  // on the clock's steady side
    };

    void startWatching(const std::string& repo);
    static void markChanged(const std::shared_ptr<Shared>& shared, const OnChange& onChange, const std::string& repo,
                            bool onlyWhenWatched);

    const CommonDir commonDir_;
    const OnChange onChange_;
    const Clock& clock_;
    const std::chrono::milliseconds latency_;
    const std::shared_ptr<Shared> shared_;
};

}  // namespace tolvan
