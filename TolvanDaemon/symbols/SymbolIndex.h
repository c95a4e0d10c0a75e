#pragma once
// The box's symbol index: one symbol table per file root in memory, built by
// scanning the root's files, kept current from the file index's deltas, from
// files the box writes and from pack changes, stored in a cache file per root
// so a restarted box scans only what changed, and unloaded when idle.
//
// Thread rule: every public method is a blocking, thread-safe call. State is
// guarded by mutex_; builds, scans, cache reads and writes run on their own
// threads with the lock released, and publish their results under it after
// checking that the root was not dropped or rebuilt meanwhile. Tables are
// immutable once published and handed out as shared snapshots.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanDaemon/symbols/SymbolFileIndex.h"
#include "TolvanDaemon/symbols/SymbolScan.h"
#include "TolvanSymbols/index/SymbolTable.h"

namespace tolvan {

class SymbolLanguages;

using SymbolTablePtr = std::shared_ptr<const SymbolTable>;

class SymbolIndex {
public:
    struct Options {
        std::shared_ptr<SymbolFileIndex> files;
        std::shared_ptr<const SymbolLanguages> languages;
        std::optional<std::filesystem::path> cacheDir;  // none: tables live in memory only
        std::chrono::milliseconds cacheDelay{2000};
        std::chrono::milliseconds sweepEvery{60'000};
        double idleLimit = 900;        // seconds; infinity: never unload
        const Clock* clock = nullptr;  // the system clock when none
        SymbolFileRead read;           // scanSymbolFile with `languages` when empty
        // Off in tests that drive the cache writes and the sweep by hand.
        bool backgroundThreads = true;
        // Hands the pages of freed tables back to the system; default:
        // malloc_trim(0). Tests count the calls.
        std::function<void()> handBackMemory;
    };

    enum class Source { Delta, Walk, Same };

    struct Usage {
        std::int64_t files = 0;
        std::int64_t symbols = 0;
        std::int64_t bytes = 0;
        std::optional<Timestamp> lastUsed;
    };

    explicit SymbolIndex(Options options);
    ~SymbolIndex();
    SymbolIndex(const SymbolIndex&) = delete;
    SymbolIndex& operator=(const SymbolIndex&) = delete;

    std::vector<SymbolHit> definitions(const std::string& key, const std::string& rootReal, bool isRepo,
                                       const std::string& name, const SymbolContext& context);
    SymbolStatus status(const std::string& key, const std::string& rootReal, bool isRepo);
    SymbolTablePtr table(const std::string& key, const std::string& rootReal, bool isRepo);
    void warm(const std::string& key, const std::string& rootReal, bool isRepo);
    void packsChanged();
    void reindex(const std::string& key, const std::string& rootReal);
    void drop(const std::string& key);
    void fileWritten(const std::string& key, const std::string& rootReal, const std::string& path);
    void sweep(Timestamp now);
    std::map<std::string, Usage> usage() const;
    std::optional<std::int64_t> unload(const std::string& key);
    void onDelta(const std::string& key, const FileIndexDelta& delta);
    std::shared_future<SymbolTablePtr> startBuild(const std::string& key, const std::string& rootReal, bool isRepo,
                                                  Source source, std::optional<FileIndexDelta> delta = std::nullopt);
    void setIdleLimit(double seconds);

    // The cache file of a root: "<key>.bin" in the cache folder; none
    // without a folder or for a key that is not a safe file name.
    std::optional<std::filesystem::path> cacheFile(const std::string& key) const;
    // The cache file a write, replacement or removal may touch: none once
    // the index is closed. Under the lock.
    std::optional<std::filesystem::path> writableCacheFileLocked(const std::string& key) const;
    // Whether a root key is a safe file name in the cache folder; every place
    // that joins a key to that folder asks this first.
    static bool isCacheKey(const std::string& key);
    // Removes the hidden temporary files of interrupted writes that are at
    // least `minimumAge` old.
    static void removeStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds minimumAge);
    // A cache file's bytes as mapped pages, read-only, unmapped when the last
    // owner lets go; none for a file that cannot be mapped or is empty. The
    // box replaces its cache files whole and never writes one in place, so
    // the pages stay what they were.
    static std::shared_ptr<const std::string_view> mapCacheFile(const std::filesystem::path& path);
    static std::int64_t estimatedBytes(const SymbolTable& table);
    // How long a root whose build failed (no thread, no memory) waits before
    // a build of it is tried again.
    static constexpr std::int64_t kRetryFailedBuildMillis = 30'000;

    // Runs every scheduled cache write now instead of after its delay; the
    // index does so itself when it ends.
    void flushCacheWrites();
    // The end of the box that owns the cache folder: waits for the builds
    // running, stops the background threads, writes what waits for its
    // delay, and from then on writes, replaces and removes no cache file.
    // Callers that still hold the index (a task left suspended at the quit)
    // keep their answers from memory. Idempotent; the destructor closes too.
    void close();
    // Waits until no build runs (tests, and the end of the index).
    void waitForBuilds();
    std::int64_t cacheWritesStored() const;

private:
    struct Entry {
        std::string rootReal;
        bool isRepo = false;
        Timestamp built;
        SymbolTablePtr table;
        std::int64_t builtSteady = 0;  // on the clock's steady side, for its age
    };
    struct Summary {
        std::string rootReal;
        std::int64_t indexed = 0;
        std::int64_t symbols = 0;
        std::map<std::string, std::int64_t> extensions;
    };
    struct Building {
        std::uint64_t token = 0;
        std::shared_future<SymbolTablePtr> task;
    };
    struct PendingWrite {
        std::uint64_t ticket = 0;
        std::chrono::steady_clock::time_point due;
    };
    struct BuildPlan {
        std::string key;
        std::uint64_t token = 0;
        std::string rootReal;
        bool isRepo = false;
        Source source = Source::Walk;
        std::optional<FileIndexDelta> delta;
        SymbolTablePtr base;
        std::optional<std::filesystem::path> cacheRead;
        std::shared_ptr<SymbolProgress> progress;
        bool incremental = false;
        std::shared_ptr<std::promise<SymbolTablePtr>> done;
        std::shared_ptr<std::promise<bool>> loaded;
    };

    Timestamp now() const;
    const Clock& clock() const;
    const Entry* entryLocked(const std::string& key, const std::string& rootReal) const;
    const Summary* summaryLocked(const std::string& key, const std::string& rootReal) const;
    std::shared_future<SymbolTablePtr> startBuildLocked(const std::string& key, const std::string& rootReal,
                                                        bool isRepo, Source source,
                                                        std::optional<FileIndexDelta> delta);
    void runBuild(BuildPlan& plan);
    // A build that threw, or whose thread the system refused: it installs
    // nothing, its waiters get the failure, and the root's status tells it
    // until a build of the root succeeds.
    void failBuild(BuildPlan& plan, std::exception_ptr error) noexcept;
    void failBuildLocked(BuildPlan& plan, std::exception_ptr error) noexcept;
    // A build of the root may start: none failed lately, or its wait is over.
    bool mayRetryLocked(const std::string& key) const;
    SymbolTablePtr commit(const BuildPlan& plan, SymbolTable table, std::optional<std::int64_t> generation,
                          bool changed);
    void unloadLocked(const std::string& key);
    void scheduleCacheWriteLocked(const std::string& key);
    void writeCache(const std::string& key, std::uint64_t ticket, std::int64_t generation);
    void warmGrammars(const std::map<std::string, std::int64_t>& extensions);
    void startBackgroundTasksLocked();
    void startBackgroundThreadsLocked();
    void cacheWriterLoop(std::stop_token stop);
    void sweeperLoop(std::stop_token stop);
    void listenerLoop(std::stop_token stop);
    std::optional<std::string> readContextFile(const std::string& rootReal, const std::string& path) const;

    // Deltas from the file index wait here for the listener thread. Shared
    // with the listener closure, which the file index keeps for its whole
    // life, so a closure that outlives the index finds it closed.
    struct DeltaInbox {
        std::mutex mutex;
        std::condition_variable_any ready;
        std::vector<std::pair<std::string, FileIndexDelta>> items;  // guarded by mutex
        bool closed = false;                                        // guarded by mutex
    };

    Options options_;
    const std::shared_ptr<DeltaInbox> inbox_ = std::make_shared<DeltaInbox>();

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;  // cache writes due, deltas queued, builds ended, stop
    // guarded by mutex_
    double idleLimit_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, Summary> summaries_;
    std::map<std::string, Building> building_;
    std::map<std::string, std::shared_future<bool>> loading_;
    std::map<std::string, std::set<std::string>> written_;
    std::map<std::string, std::shared_ptr<SymbolProgress>> progress_;
    std::map<std::string, PendingWrite> pendingWrites_;
    std::map<std::string, std::uint64_t> writeTicket_;  // the latest write scheduled per root
    std::map<std::string, std::int64_t> cacheGeneration_;
    std::set<std::string> dirty_;
    // When each key was last used: shown on the wall side, aged on the
    // steady side.
    std::map<std::string, ClockReading> used_;
    std::map<std::string, std::int64_t> pathsGeneration_;
    std::map<std::string, std::vector<FileIndexDelta>> queued_;
    std::set<std::string> reindexAfterBuild_;  // packs changed while these built
    struct Failure {
        std::string message;             // what the status tells
        std::int64_t retryAtSteady = 0;  // on the clock's steady side
    };
    std::map<std::string, Failure> failed_;  // the last build of these roots failed
    std::uint64_t nextToken_ = 0;
    std::uint64_t nextTicket_ = 0;
    // A table was dropped (its root removed) or a build ended: the next sweep
    // hands the pages they freed back.
    bool handBackOwed_ = false;
    std::int64_t cacheWritesStored_ = 0;
    int runningBuilds_ = 0;
    bool backgroundStarted_ = false;
    bool stopping_ = false;
    bool closed_ = false;  // no cache file is touched any more
    std::vector<std::jthread> backgroundThreads_;
};

}  // namespace tolvan
