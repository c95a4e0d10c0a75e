#pragma once
// One configuration scan per repository for the whole process, made again
// only when a file it came from changes, the checkout moved (where that
// matters) or after an invalidation. Concurrent callers for one repository
// share one scan per generation; an invalidation lets later callers start a
// new one, and a scan that ran across an invalidation is answered but never
// kept. Thread-safe; the lock is held only for lookups and updates, never
// while git runs or files are examined.

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "TolvanDaemon/git/ConfigFileStamp.h"
#include "TolvanDaemon/git/GitConfigScan.h"

namespace tolvan {

class Clock;

class GitConfigCache {
public:
    using Loader = std::function<GitConfigScan(const std::string& repo)>;

    // `clock` dates each scan's start (files changed within the second
    // before it are not trusted to be stamped in time).
    explicit GitConfigCache(const Clock& clock, Loader loader = GitConfigScan::load);
    GitConfigCache(const GitConfigCache&) = delete;
    GitConfigCache& operator=(const GitConfigCache&) = delete;

    static GitConfigCache& shared();

    // The repository's scan. Throws the scan's error.
    GitConfigScan scan(const std::string& repo);

    // Every repository is scanned afresh on its next request.
    void invalidateAll();

    // The configuration files the repository's own configuration includes,
    // directly or through other included files: at most 64 files, 10 levels.
    // Throws the scan's error, DaemonError gitMissing, or a failed read.
    std::vector<std::string> includeFiles(const std::string& repo);

    // Scans started since the cache was made.
    std::int64_t scans() const;
    // Requests that waited for a scan another request had started.
    std::int64_t joins() const;

private:
    struct Done {
        std::vector<ConfigFileStamp> stamps;
        GitConfigScan scan;
    };
    struct Running {
        std::int64_t generation = 0;
        std::shared_future<GitConfigScan> result;
    };

    bool stillValid(const Done& done, const std::string& repo) const;
    GitConfigScan runScan(const std::string& repo, std::int64_t generation);

    const Clock& clock_;
    const Loader loader_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Done> done_;
    std::map<std::string, Running> running_;
    std::int64_t generation_ = 0;
    std::int64_t scans_ = 0;
    std::int64_t joins_ = 0;
};

}  // namespace tolvan
