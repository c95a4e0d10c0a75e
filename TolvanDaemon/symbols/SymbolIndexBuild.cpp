#include "TolvanDaemon/symbols/SymbolIndex.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <new>
#include <system_error>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/DetachedThread.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolIndexFile.h"
#include "TolvanSymbols/index/SymbolLanguages.h"
#include "TolvanSymbols/packs/CppHeaders.h"

namespace tolvan {
namespace {

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// A table whose root holds C++ sources reads its `.h` headers as C++.
bool holdsCppSources(const SymbolTable& table) {
    for (const auto& [extension, count] : table.extensions)
        if (count > 0 && CppHeaders::isCppSourcePath("x." + extension)) return true;
    return false;
}

// A cache file that was read counts as used now for the disk cleaning, which
// judges by the later of its access and modification times.
void markRead(const std::filesystem::path& path) {
    const struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

std::shared_future<SymbolTablePtr> SymbolIndex::startBuild(const std::string& key, const std::string& rootReal,
                                                           bool isRepo, Source source,
                                                           std::optional<FileIndexDelta> delta) {
    std::scoped_lock lock(mutex_);
    return startBuildLocked(key, rootReal, isRepo, source, std::move(delta));
}

std::shared_future<SymbolTablePtr> SymbolIndex::startBuildLocked(const std::string& key, const std::string& rootReal,
                                                                 bool isRepo, Source source,
                                                                 std::optional<FileIndexDelta> delta) {
    // Every caller that asks while a build runs shares it, whatever it brings.
    if (const auto it = building_.find(key); it != building_.end()) return it->second.task;
    // A root whose build failed a moment ago waits before the next: what
    // refused the thread or the memory is seldom gone at once.
    if (!mayRetryLocked(key)) {
        std::promise<SymbolTablePtr> refused;
        refused.set_exception(std::make_exception_ptr(DaemonError::busy(
            failed_.at(key).message + "; it is tried again shortly", kRetryFailedBuildMillis / 1000)));
        return refused.get_future().share();
    }
    startBackgroundTasksLocked();

    BuildPlan plan;
    plan.key = key;
    plan.token = ++nextToken_;
    plan.rootReal = rootReal;
    plan.isRepo = isRepo;
    plan.source = source;
    plan.delta = std::move(delta);
    if (const Entry* entry = entryLocked(key, rootReal)) plan.base = entry->table;
    auto& progress = progress_[key];
    if (!progress) progress = std::make_shared<SymbolProgress>();
    plan.progress = progress;

    if (source == Source::Delta && plan.base && plan.delta && !plan.delta->full) {
        plan.incremental = true;
    } else if (source == Source::Same && plan.base) {
        progress->set(SymbolStatus::Phase::Indexing, 0, 0);
    } else {
        progress->set(SymbolStatus::Phase::Walking, 0, 0);
        // One status call on a file of the index's own folder: cheap enough to
        // decide here, so the status shows "loading" from the start.
        if (const auto file = cacheFile(key); !plan.base && file && std::filesystem::exists(*file)) {
            progress->set(SymbolStatus::Phase::Loading, 0, 0);
            plan.cacheRead = file;
            plan.loaded = std::make_shared<std::promise<bool>>();
            loading_[key] = plan.loaded->get_future().share();
        }
    }
    plan.done = std::make_shared<std::promise<SymbolTablePtr>>();
    std::shared_future<SymbolTablePtr> task = plan.done->get_future().share();
    building_[key] = Building{plan.token, task};
    ++runningBuilds_;
    // The plan stays here until the thread has it: a thread the system
    // refuses leaves it to fail the build with.
    auto handed = std::make_shared<BuildPlan>(std::move(plan));
    try {
        std::thread([this, handed]() mutable {
            {
                // Gone before the build counts as ended: a waiter for the
                // builds then finds nothing of it held here.
                BuildPlan own = std::move(*handed);
                handed.reset();
                try {
                    runBuild(own);
                } catch (...) {
                    failBuild(own, std::current_exception());
                }
            }
            std::scoped_lock lock(mutex_);
            --runningBuilds_;
            wake_.notify_all();
        }).detach();
    } catch (...) {
        --runningBuilds_;
        failBuildLocked(*handed, std::current_exception());
    }
    return task;
}

namespace {

// What stopped a build, in the words of the status: the system's own for a
// refused thread or mapping, "out of memory" for a refused allocation.
std::string buildFailureCause(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::system_error& e) {
        std::string words = e.code().message();
        if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
        return words;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

bool SymbolIndex::mayRetryLocked(const std::string& key) const {
    const auto it = failed_.find(key);
    return it == failed_.end() || clock().steadyMillis() >= it->second.retryAtSteady;
}

void SymbolIndex::failBuild(BuildPlan& plan, std::exception_ptr error) noexcept {
    std::scoped_lock lock(mutex_);
    failBuildLocked(plan, error);
}

void SymbolIndex::failBuildLocked(BuildPlan& plan, std::exception_ptr error) noexcept {
    std::string message;
    try {
        message = "the symbol index could not be built: " + buildFailureCause(error);
        if (plan.progress) plan.progress->set(SymbolStatus::Phase::Idle, 0, 0);
        const auto it = building_.find(plan.key);
        if (it != building_.end() && it->second.token == plan.token) {
            building_.erase(it);
            loading_.erase(plan.key);
            // The next build walks the root whole, which covers the files
            // written and the deltas that came while this one ran.
            written_.erase(plan.key);
            queued_.erase(plan.key);
            reindexAfterBuild_.erase(plan.key);
            failed_[plan.key] = Failure{message, clock().steadyMillis() + kRetryFailedBuildMillis};
        }
    } catch (...) {}
    // Nobody waits for ever: a reader of the cache file hears it was not
    // read, a waiter for the table gets the failure.
    try {
        if (plan.loaded) plan.loaded->set_value(false);
    } catch (...) {}
    try {
        plan.done->set_exception(std::make_exception_ptr(
            DaemonError::busy(message + "; it is tried again shortly", kRetryFailedBuildMillis / 1000)));
    } catch (...) {}
}

void SymbolIndex::runBuild(BuildPlan& plan) {
    SymbolTable working = plan.base ? *plan.base : SymbolTable{};
    if (plan.cacheRead) {
        std::optional<SymbolTable> cached;
        // The texts of the symbols stay in the file's pages, which the
        // kernel can drop and read again, instead of in the box's own memory;
        // a file system that maps no files has its file read whole.
        if (const auto bytes = mapCacheFile(*plan.cacheRead)) cached = decodeSymbolTable(*bytes, plan.rootReal, bytes);
        else if (const auto read = readWholeFile(*plan.cacheRead)) cached = decodeSymbolTable(*read, plan.rootReal);
        if (cached) markRead(*plan.cacheRead);
        if (cached) {
            auto installed = std::make_shared<const SymbolTable>(*cached);
            bool warm = false;
            {
                std::scoped_lock lock(mutex_);
                loading_.erase(plan.key);
                const auto it = building_.find(plan.key);
                if (it != building_.end() && it->second.token == plan.token && !entries_.contains(plan.key)) {
                    entries_[plan.key] = Entry{plan.rootReal, plan.isRepo, now(), installed, clock().steadyMillis()};
                    summaries_.erase(plan.key);
                    warm = true;
                }
            }
            if (warm) warmGrammars(installed->extensions);
            working = std::move(*cached);
        }
        plan.loaded->set_value(cached.has_value());
        plan.loaded.reset();
    }

    const bool wasEmpty = working.paths.empty() && working.files.empty();
    const std::int64_t revision = working.revision;
    std::optional<std::int64_t> generation;
    const SymbolLanguages& languages = *options_.languages;
    if (plan.source == Source::Delta && plan.base && plan.delta) {
        generation = plan.delta->generation;
        working = plan.delta->full ? rescanPaths(plan.delta->paths, std::move(working), plan.rootReal, options_.read,
                                                 languages, plan.progress.get())
                                   : applyDelta(*plan.delta, std::move(working), options_.read, languages);
    } else if (plan.source == Source::Same && !working.paths.empty()) {
        const std::vector<std::string> paths = working.paths;
        working = rescanPaths(paths, std::move(working), plan.rootReal, options_.read, languages, plan.progress.get());
    } else {
        plan.progress->set(SymbolStatus::Phase::Walking, 0, 0);
        const FileIndexSnapshot snapshot = options_.files->snapshot(plan.key, plan.rootReal, plan.isRepo);
        generation = snapshot.generation;
        working = rescanPaths(snapshot.paths, std::move(working), plan.rootReal, options_.read, languages,
                              plan.progress.get());
    }
    if (!plan.incremental) plan.progress->set(SymbolStatus::Phase::Idle, 0, 0);
    const bool changed = working.revision != revision || wasEmpty;
    plan.done->set_value(commit(plan, std::move(working), generation, changed));
}

SymbolTablePtr SymbolIndex::commit(const BuildPlan& plan, SymbolTable table, std::optional<std::int64_t> generation,
                                   bool changed) {
    bool rescanned = false;
    std::vector<FileIndexDelta> replay;
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto it = building_.find(plan.key);
        if (it == building_.end() || it->second.token != plan.token) {
            handBackOwed_ = true;
            return std::make_shared<const SymbolTable>(std::move(table));  // superseded: installs nothing
        }
        const auto written = written_.find(plan.key);
        if (written == written_.end() || written->second.empty()) break;
        // Files the box wrote while this build ran: scanned again, with the
        // lock released, so the build cannot install an older view of them.
        const std::set<std::string> paths = std::move(written->second);
        written_.erase(written);
        lock.unlock();
        const std::unique_ptr<SourceScanner> scanner = options_.languages->newScanner();
        scanner->setRootHoldsCpp(holdsCppSources(table));
        for (const std::string& path : paths) table.update(path, options_.read(plan.rootReal, path, *scanner));
        rescanned = true;
        lock.lock();
    }
    building_.erase(plan.key);
    loading_.erase(plan.key);
    failed_.erase(plan.key);
    // A build frees what it parsed and read, the table it replaces and, after
    // a cache file, the file's bytes: many small blocks whose pages the
    // allocator keeps, as much again as the table itself on a large root.
    // The next sweep hands them back.
    handBackOwed_ = true;
    table.compactKeys();
    table.shrinkToFit();
    auto installed = std::make_shared<const SymbolTable>(std::move(table));
    entries_[plan.key] = Entry{plan.rootReal, plan.isRepo, now(), installed, clock().steadyMillis()};
    summaries_.erase(plan.key);
    if (generation) {
        std::int64_t& stored = pathsGeneration_[plan.key];
        stored = std::max(stored, *generation);
    }
    if (changed || rescanned) {
        dirty_.insert(plan.key);
        scheduleCacheWriteLocked(plan.key);
    }
    if (const auto it = queued_.find(plan.key); it != queued_.end()) {
        replay = std::move(it->second);
        queued_.erase(it);
    }
    const bool reindex = reindexAfterBuild_.erase(plan.key) > 0;
    lock.unlock();
    for (const FileIndexDelta& delta : replay) onDelta(plan.key, delta);
    if (reindex) this->reindex(plan.key, plan.rootReal);
    return installed;
}

void SymbolIndex::onDelta(const std::string& key, const FileIndexDelta& delta) {
    std::scoped_lock lock(mutex_);
    if (const Entry* entry = entryLocked(key, delta.rootReal)) {
        if (building_.contains(key)) {
            queued_[key].push_back(delta);
            return;
        }
        const auto stored = pathsGeneration_.find(key);
        const bool newer = stored != pathsGeneration_.end() ? stored->second < delta.generation : delta.generation >= 1;
        if (newer) startBuildLocked(key, delta.rootReal, entry->isRepo, Source::Delta, delta);
        return;
    }
    if (building_.contains(key)) queued_[key].push_back(delta);
}

void SymbolIndex::fileWritten(const std::string& key, const std::string& rootReal, const std::string& path) {
    const SymbolLanguages& languages = *options_.languages;
    if (!languages.availablePack(path) && !isShellScript(rootReal, path, languages)) return;
    bool rootHoldsCpp = false;
    {
        std::scoped_lock lock(mutex_);
        if (building_.contains(key)) written_[key].insert(path);
        const Entry* entry = entryLocked(key, rootReal);
        if (!entry) return;
        rootHoldsCpp = holdsCppSources(*entry->table);
    }
    const std::unique_ptr<SourceScanner> scanner = languages.newScanner();
    scanner->setRootHoldsCpp(rootHoldsCpp);
    std::optional<SymbolFile> file = options_.read(rootReal, path, *scanner);
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.rootReal != rootReal) return;
    auto updated = std::make_shared<SymbolTable>(*it->second.table);
    updated->update(path, std::move(file));
    it->second.table = std::move(updated);
    dirty_.insert(key);
    scheduleCacheWriteLocked(key);
}

void SymbolIndex::packsChanged() {
    std::scoped_lock lock(mutex_);
    for (const auto& [key, entry] : entries_) {
        if (building_.contains(key)) reindexAfterBuild_.insert(key);  // rebuilt once the running build ends
        else startBuildLocked(key, entry.rootReal, entry.isRepo, Source::Same, std::nullopt);
    }
}

void SymbolIndex::reindex(const std::string& key, const std::string& rootReal) {
    std::scoped_lock lock(mutex_);
    if (const Entry* entry = entryLocked(key, rootReal))
        startBuildLocked(key, rootReal, entry->isRepo, Source::Same, std::nullopt);
}

void SymbolIndex::waitForBuilds() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return runningBuilds_ == 0; });
}

void SymbolIndex::startBackgroundTasksLocked() {
    if (stopping_) return;
    if (backgroundStarted_) {
        startBackgroundThreadsLocked();
        return;
    }
    backgroundStarted_ = true;
    // The file index never blocks on the symbol index: deltas go to an inbox
    // that the listener thread drains.
    options_.files->addListener([inbox = inbox_](const std::string& key, const FileIndexDelta& delta) {
        {
            std::scoped_lock lock(inbox->mutex);
            if (inbox->closed) return;
            inbox->items.emplace_back(key, delta);
        }
        inbox->ready.notify_all();
    });
    startBackgroundThreadsLocked();
}

void SymbolIndex::startBackgroundThreadsLocked() {
    if (!options_.backgroundThreads || stopping_) return;
    // Those the system refused are asked for again by the next build.
    using Loop = void (SymbolIndex::*)(std::stop_token);
    constexpr Loop kLoops[] = {&SymbolIndex::listenerLoop, &SymbolIndex::sweeperLoop, &SymbolIndex::cacheWriterLoop};
    try {
        for (std::size_t i = backgroundThreads_.size(); i < std::size(kLoops); ++i) {
            const Loop loop = kLoops[i];
            backgroundThreads_.emplace_back([this, loop](std::stop_token stop) { (this->*loop)(stop); });
        }
    } catch (const std::exception&) {}
}

void SymbolIndex::listenerLoop(std::stop_token stop) {
    std::unique_lock lock(inbox_->mutex);
    while (!stop.stop_requested()) {
        inbox_->ready.wait(lock, stop, [this] { return !inbox_->items.empty(); });
        auto items = std::move(inbox_->items);
        inbox_->items.clear();
        lock.unlock();
        for (const auto& [key, delta] : items) runGuarded("a change of the symbol index", [&] { onDelta(key, delta); });
        lock.lock();
    }
}

void SymbolIndex::sweeperLoop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        const auto until = std::chrono::steady_clock::now() + options_.sweepEvery;
        wake_.wait_until(lock, stop, until, [] { return false; });
        if (stop.stop_requested()) return;
        lock.unlock();
        runGuarded("the symbol index's sweep", [this] { sweep(now()); });
        lock.lock();
    }
}

}  // namespace tolvan
