#pragma once
// The list of files of every root the box was asked about, ready for the
// file finder, text search and the symbol index. A root's list is built by a
// depth-first walk with the root's folder filter (gitignored folders of a
// repository left out), kept current from file-system events by incremental
// rescans of the changed folders, rebuilt when the ignore rules change (at
// most once per 30 s), refreshed when stale, and unloaded when no open
// project holds the root and nobody used it for the idle limit.
//
// Keys are root ids; scopes and open marks belong to the base root id. The
// index never resolves ids: callers pass the root's real folder and whether
// it is a repository. Thread-safe: one mutex guards the maps; walks, rescans
// and git run on worker threads the index owns and joins when it goes, and
// their results are published under the mutex once. Listeners run on those
// threads (or the watch thread) outside the mutex and must be quick.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/io/FileStamp.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/files/FileIndexWalk.h"
#include "TolvanDaemon/fs/RootWatcher.h"

namespace tolvan {

class FolderFilter;

class FileIndex : public std::enable_shared_from_this<FileIndex> {
public:
    using Candidates = std::vector<FileFinder::Candidate>;
    using Paths = std::shared_ptr<const Candidates>;

    static constexpr std::size_t kFileLimit = SearchScopeInfo::kFileLimit;
    static constexpr std::chrono::seconds kOpenWindow{90};
    static constexpr std::chrono::seconds kRulesRebuildGap{30};
    static constexpr std::chrono::seconds kStaleWatched{3600};
    static constexpr std::chrono::seconds kStaleUnwatched{120};

    struct Snapshot {
        Paths paths;                  // never null
        std::int64_t generation = 0;  // 0: the build's result was dropped
        std::vector<std::string> texts() const;
    };
    struct Cost {
        std::int64_t files = 0;
        std::int64_t milliseconds = 0;
        bool capped = false;
        std::vector<SearchScopeInfo::FolderCount> heaviest;
        bool operator==(const Cost&) const = default;
    };
    struct Delta {
        std::string rootReal;
        std::int64_t generation = 0;
        Paths paths;  // every path after the change, in entry order
        std::vector<std::string> touched;
        std::vector<std::string> removed;
        bool full = false;
    };
    using Update = FileIndexWalk::Update;
    struct Usage {
        std::int64_t files = 0;
        std::int64_t bytes = 0;  // estimated memory of the entry
        bool watched = false;
        bool watchLimit = false;  // the kernel's watch limit left the root unwatched
        std::optional<Timestamp> lastUsed;
    };
    using Listener = std::function<void(const std::string& key, const Delta& delta)>;

    // What the index asks of the world, replaceable in tests.
    struct Hooks {
        std::function<bool(const std::string& folder)> watchable;                      // default: a local volume
        std::function<std::set<std::string>(const std::string& repo)> ignoredFolders;  // default: git ls-files
        std::function<std::set<std::string>(const std::vector<std::string>&, const std::string& repo)>
            checkIgnored;                         // default: git check-ignore
        std::chrono::milliseconds latency{1000};  // of the watchers
        // default: RootWatcher::create; tests stand in for a kernel whose
        // watch limit has run out
        std::function<std::unique_ptr<RootWatcher>(const std::filesystem::path&, std::chrono::milliseconds,
                                                   RootWatcher::OnChange, RootWatcher::Options)>
            makeWatcher;
        // Hands the pages of freed entries back to the system; default:
        // malloc_trim(0). Tests count the calls.
        std::function<void()> handBackMemory;
    };

    static std::shared_ptr<FileIndex> create(const Clock& clock, Hooks hooks);
    static std::shared_ptr<FileIndex> create(const Clock& clock);
    ~FileIndex();
    FileIndex(const FileIndex&) = delete;
    FileIndex& operator=(const FileIndex&) = delete;

    // Seconds; none: never.
    void setClosedIdleLimit(std::optional<std::int64_t> seconds);

    SearchScope scope(const std::string& key) const;
    // Stores the scope of a base root; with `rewalk`, loaded entries of that
    // base root built with another scope are walked again.
    void setScope(const SearchScope& scope, const std::string& baseRoot, bool rewalk);

    std::optional<std::set<std::string>> ignored(const std::string& key) const;
    std::optional<Cost> cost(const std::string& key) const;
    std::optional<std::vector<SearchScopeInfo::SkippedFolder>> skipped(const std::string& key) const;
    bool holds(const std::string& key) const;

    void addListener(Listener listener);

    // The current list, built first when needed (blocks for the walk).
    Snapshot snapshot(const std::string& key, const std::string& rootReal, bool isRepo);
    // Records a use and refreshes a stale entry in the background; whether
    // the key is watched.
    bool touch(const std::string& key, const std::string& rootReal, bool isRepo);
    // Starts a build unless the key has an entry for this folder.
    void warm(const std::string& key, const std::string& rootReal, bool isRepo);
    // Starts a full build, or answers the one in flight.
    std::shared_future<Snapshot> rebuild(const std::string& key, const std::string& rootReal, bool isRepo);

    // One batch of the key's watcher (or one replayed after a build).
    void changed(const std::string& key, const std::string& rootReal, const RootWatcher::Batch& batch);
    // A file the file service just wrote: appended when the entry lacks it
    // and a walk would have listed it (not in a skipped, excluded or
    // gitignored folder, not in a nested repository).
    void add(const std::string& key, const std::string& path);

    std::set<std::string> markOpen(const std::set<std::string>& baseRoots, Timestamp at);
    std::set<std::string> openRoots(Timestamp at) const;
    // Unloads idle closed roots; answers the keys dropped because their
    // folder is gone.
    std::vector<std::string> sweep(Timestamp at, std::optional<std::int64_t> limitSeconds = std::nullopt);
    void unload(const std::string& key);
    std::map<std::string, Usage> usage() const;

    // Waits until no build, rescan or delayed recheck runs (tests).
    void waitIdle();

    // The memory an entry of these paths and ignored folders takes, about.
    static std::int64_t estimatedBytes(const Candidates& paths, const std::set<std::string>& ignored,
                                       std::size_t gitignores);

private:
    struct Entry;
    struct Build;
    struct Watch;
    struct Workers;
    struct WatchedFolders;

    FileIndex(const Clock& clock, Hooks hooks);

    SearchScope scopeLocked(const std::string& key) const;
    std::shared_future<Snapshot> rebuildLocked(const std::string& key, const std::string& rootReal, bool isRepo);
    void fullBuild(std::stop_token stop, std::string key, std::string rootReal, bool isRepo, SearchScope scope,
                   std::uint64_t token, std::shared_ptr<std::promise<Snapshot>> promise);
    void incremental(std::stop_token stop, std::string key, std::string rootReal, std::vector<std::string> old,
                     std::set<std::string> dirs, std::set<std::string> recursive, std::shared_ptr<FolderFilter> filter,
                     bool useGit, std::uint64_t token, std::shared_ptr<std::promise<Snapshot>> promise);
    Snapshot apply(const std::string& key, std::uint64_t token, const std::string& rootReal, const Update& update);
    void recheck(const std::string& key, const std::string& rootReal);
    // A build's new watcher, watching its root alone until the walk has
    // watched the folders below; not `made` when the key's watcher stays.
    struct NewWatch {
        bool made = false;
        std::unique_ptr<RootWatcher> watcher;
        std::shared_ptr<WatchedFolders> folders;
        bool limitReached = false;
    };
    NewWatch startWatcher(const std::string& key, const std::string& rootReal, const SearchScope& scope);
    void keepWatcher(const std::string& key, const std::string& rootReal, const SearchScope& scope,
                     const std::set<std::string>& ignored, NewWatch watch, bool limitReached,
                     const std::vector<std::string>& repositories, std::uint64_t token);
    void publish(const std::string& key, const Delta& delta);
    std::vector<std::optional<FileStamp>> excludeStamps(const std::string& rootReal) const;
    void unloadLocked(const std::string& key);
    // Answers whether it unloaded a root; what it unloads goes into
    // `stopped` and `dropped`, to be freed after the lock.
    bool sweepLocked(Timestamp at, std::optional<std::int64_t> limitSeconds, const std::set<std::string>& open,
                     std::vector<std::string>& gone, std::vector<std::unique_ptr<RootWatcher>>& stopped,
                     std::vector<std::shared_ptr<const Candidates>>& dropped);
    void start(std::function<void(std::stop_token)> job);

    const Clock& clock_;
    const Hooks hooks_;
    std::unique_ptr<Workers> workers_;

    std::mutex listenersMutex_;
    std::vector<Listener> listeners_;  // guarded by listenersMutex_

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, SearchScope> scopes_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, Build> building_;
    std::set<std::string> walkAfter_;
    std::map<std::string, Watch> watchers_;
    std::map<std::string, RootWatcher::Batch> pending_;
    // When each key was last used: shown on the wall side, aged on the
    // steady side, as is each open mark (steady milliseconds).
    std::map<std::string, ClockReading> used_;
    std::map<std::string, std::int64_t> openOwners_;
    std::set<std::string> rechecking_;
    std::set<std::string> watchLimited_;
    std::optional<std::int64_t> closedIdleSeconds_;
    std::uint64_t nextToken_ = 1;
    // An entry was unloaded outside a sweep (a root removed or forgotten):
    // the next sweep hands its pages back.
    bool handBackOwed_ = false;
};

}  // namespace tolvan
