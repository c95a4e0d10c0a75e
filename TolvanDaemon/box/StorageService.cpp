#include "TolvanDaemon/box/StorageService.h"

#include <malloc.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <utility>

namespace tolvan {

StorageService::StorageService(StorageFiles& files, StorageResults& results, StorageGrammars& grammars,
                               const Clock& clock, Options options)
    : files_(files), results_(results), grammars_(grammars), clock_(clock), options_(std::move(options)) {}

StorageReport StorageService::report() {
    StorageReport report;
    report.results = results_.resultCount();
    report.resultsBytes = results_.resultBytes();
    report.roots = files_.indexUsage();
    report.packs = files_.packStorage();
    report.grammars = grammars_.stats();
    report.processBytes = options_.footprint ? options_.footprint() : std::nullopt;
    report.processName = options_.processName;
    report.rules = files_.storageRules();
    return report;
}

MemoryFreed StorageService::freeMemory(std::stop_token stop) {
    MemoryFreed freed;
    freed.before = options_.footprint ? options_.footprint() : std::nullopt;
    StorageFiles::Unloaded unloaded = files_.freeMemory();
    freed.unloaded = std::move(unloaded.roots);
    freed.indexBytes = unloaded.bytes;
    StorageGrammars::Evicted evicted = grammars_.freeMemory();
    freed.grammars = std::move(evicted.grammars);
    freed.parsers = evicted.parsers;
    returnFreedMemory();
    // Freed pages reach the system's figures a moment later.
    if (options_.pause) options_.pause(kSettleTime, stop);
    freed.after = options_.footprint ? options_.footprint() : std::nullopt;
    return freed;
}

DiskCleaned StorageService::cleanDisk() { return files_.cleanDisk(/*manual=*/true, clock_.now()); }

void StorageService::setRules(const StorageRules& rules) { files_.setStorageRules(rules); }

std::optional<std::int64_t> StorageService::residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    if (!(statm >> size >> resident)) return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return std::nullopt;
    return resident * page;
}

void StorageService::returnFreedMemory() {
    // The allocator keeps freed pages for later use, most of all in the
    // middle of a heap and in the arenas of other threads; an index of many
    // small blocks would stay resident after it was unloaded.
    ::malloc_trim(0);
}

void StorageService::pauseFor(std::chrono::milliseconds wait, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, wait, [] { return false; });
}

}  // namespace tolvan
