/*
 * Keeps the result of scanning a repository's git configuration and reuses it while the files it
 * was read from look unchanged. A call first checks the stored scan against fresh file stamps,
 * then joins a scan already running, and otherwise runs the loader itself. One mutex guards the
 * maps and counters but is not held during file checks or the loader. A generation number, raised
 * by invalidateAll(), keeps scans begun earlier from being stored or joined afterwards.
 */
#include "TolvanDaemon/git/GitConfigCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {
namespace {

constexpr std::size_t kMaxIncludeFiles = 64;
constexpr int kMaxIncludeLevels = 10;

}  // namespace

GitConfigCache::GitConfigCache(const Clock& clock, Loader loader) : clock_(clock), loader_(std::move(loader)) {}

GitConfigCache& GitConfigCache::shared() {
    // Allocated once and never destroyed, so code still running while the process exits can go on
    // using it.
    static GitConfigCache* const cache = new GitConfigCache(SystemClock::shared());
    return *cache;
}

bool GitConfigCache::stillValid(const Done& done, const std::string& repo) const {
    for (const ConfigFileStamp& stamp : done.stamps) {
        if (ConfigFileStamp::of(stamp.path) != stamp) return false;
    }
    // File stamps do not show that the checkout folder now resolves elsewhere, so that is resolved
    // again when the scan recorded it.
    if (done.scan.realCheckout) return GitConfigScan::realCheckoutOf(repo) == done.scan.realCheckout;
    return true;
}

GitConfigScan GitConfigCache::scan(const std::string& repo) {
    std::optional<Done> cached;
    {
        std::scoped_lock lock(mutex_);
        // Copied out so that stillValid() can check files on disk without holding up other
        // repositories' calls.
        if (const auto it = done_.find(repo); it != done_.end()) cached = it->second;
    }
    if (cached && stillValid(*cached, repo)) return cached->scan;

    std::shared_future<GitConfigScan> shared;
    std::int64_t generation = 0;
    {
        std::scoped_lock lock(mutex_);
        if (const auto it = running_.find(repo); it != running_.end() && it->second.generation == generation_) {
            shared = it->second.result;
            ++joins_;
        } else {
            ++scans_;
            generation = generation_;
        }
    }
    // Waits for the other caller's scan, and throws the same exception if that scan fails.
    if (shared.valid()) return shared.get();
    return runScan(repo, generation);
}

GitConfigScan GitConfigCache::runScan(const std::string& repo, std::int64_t generation) {
    std::promise<GitConfigScan> promise;
    {
        std::scoped_lock lock(mutex_);
        if (generation == generation_) running_[repo] = Running{generation, promise.get_future().share()};
    }
    const double started = static_cast<double>(clock_.now().millisSinceEpoch) / 1000.0;
    try {
        GitConfigScan scan = loader_(repo);
        std::vector<ConfigFileStamp> stamps;
        stamps.reserve(scan.files.size());
        for (const std::string& file : scan.files) stamps.push_back(ConfigFileStamp::of(file));
        // A file changed within the second before the scan, or during it,
        // could have been read in either state.
        const bool reusable =
            scan.cacheable() && std::none_of(stamps.begin(), stamps.end(), [&](const ConfigFileStamp& s) {
                // With a start at 100.0 seconds, a file changed at 99.4 makes the scan not
                // reusable, while 98.5 is old enough. The change time counts too, since a tool can
                // set the modification time back. An absent file does not stand in the way, and
                // its stamp reveals it if it appears later.
                return s.exists && std::max(s.mtime, s.ctime) >= started - 1;
            });
        {
            std::scoped_lock lock(mutex_);
            // After an invalidateAll() during the scan, the maps may already belong to a newer
            // run, so this one leaves them alone and only answers its own callers.
            if (generation == generation_) {
                running_.erase(repo);
                if (reusable) {
                    done_[repo] = Done{std::move(stamps), scan};
                } else {
                    done_.erase(repo);
                }
            }
        }
        promise.set_value(scan);
        return scan;
    } catch (...) {
        {
            std::scoped_lock lock(mutex_);
            if (generation == generation_) {
                running_.erase(repo);
                done_.erase(repo);
            }
        }
        promise.set_exception(std::current_exception());
        throw;
    }
}

void GitConfigCache::invalidateAll() {
    std::scoped_lock lock(mutex_);
    ++generation_;
    done_.clear();
    // Callers already waiting hold their own copy of the future, so they still get their result.
    running_.clear();
}

std::int64_t GitConfigCache::scans() const {
    std::scoped_lock lock(mutex_);
    return scans_;
}

std::int64_t GitConfigCache::joins() const {
    std::scoped_lock lock(mutex_);
    return joins_;
}

// Walks includes level by level, because git does not follow them when it lists a single named
// file. The direct includes come first in the answer, then those found in them, each path once.
std::vector<std::string> GitConfigCache::includeFiles(const std::string& repo) {
    std::vector<std::string> list = scan(repo).repoIncludes;
    std::vector<std::string> level = list;
    std::set<std::string> visited;
    // A scanning read: no overrides, isolated, a slot of the checkout's gate,
    // and the default time limit of a read.
    const GitRunner runner{repo, GitRunner::Mode::Read, std::nullopt, true};
    GitRunner::Options options;
    options.maxBytes = GitConfigScan::kListingMaxBytes;
    options.ok = {0, 1};
    for (int depth = 0; depth < kMaxIncludeLevels && !level.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& path : level) {
            if (visited.contains(path) || list.size() >= kMaxIncludeFiles) continue;
            visited.insert(path);
            struct stat st {};
            // An include that does not exist stays in the list but has nothing to read.
            if (::stat(path.c_str(), &st) != 0) continue;
            const GitRunner::Output out =
                runner.run({"config", "-z", "--show-scope", "--show-origin", "--file", path, "--list"}, options);
            for (const std::string& included : GitConfigScan::parse(out.data, repo).repoIncludes) {
                // Known paths are not queued again, so files that include each other end the walk.
                if (std::find(list.begin(), list.end(), included) != list.end()) continue;
                list.push_back(included);
                next.push_back(included);
            }
        }
        level = std::move(next);
    }
    return list;
}

}  // namespace tolvan
