#pragma once
// The box's view of what it holds in memory and on disk, and its two
// clean-ups. It owns no state of its own and takes no lock: each figure comes
// from the service that holds it, so two calls may run at once and see
// figures taken at slightly different moments. Thread-safe.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/box/StorageSources.h"

namespace tolvan {

class StorageService {
public:
    // The process's memory footprint in bytes, or nothing when unknown.
    using Footprint = std::function<std::optional<std::int64_t>()>;
    // Waits the given time unless stopped first.
    using Pause = std::function<void(std::chrono::milliseconds, std::stop_token)>;

    struct Options {
        std::string processName = "tolvand";  // "tolvanbox" for the desktop program's own box
        Footprint footprint = residentBytes;
        Pause pause = pauseFor;
    };

    StorageService(StorageFiles& files, StorageResults& results, StorageGrammars& grammars, const Clock& clock,
                   Options options);
    StorageService(StorageFiles& files, StorageResults& results, StorageGrammars& grammars, const Clock& clock)
        : StorageService(files, results, grammars, clock, Options{}) {}
    StorageService(const StorageService&) = delete;
    StorageService& operator=(const StorageService&) = delete;

    StorageReport report();
    // Unloads closed roots' indexes and unused grammars, hands the freed
    // memory back to the system, then gives it a moment to be returned
    // before the second footprint.
    MemoryFreed freeMemory(std::stop_token stop = {});
    DiskCleaned cleanDisk();
    // Throws DaemonError (invalid) as the file service does.
    void setRules(const StorageRules& rules);

    // The process's resident memory from /proc/self/statm.
    static std::optional<std::int64_t> residentBytes();
    // Returns the allocator's free pages, of every thread's arena, to the
    // system.
    static void returnFreedMemory();
    // Sleeps on the steady clock; a stop ends it early.
    static void pauseFor(std::chrono::milliseconds wait, std::stop_token stop);

    static constexpr std::chrono::milliseconds kSettleTime{300};

private:
    StorageFiles& files_;
    StorageResults& results_;
    StorageGrammars& grammars_;
    const Clock& clock_;
    const Options options_;
};

}  // namespace tolvan
