#pragma once
// The cache of grammars by pack id. The pack store registers the grammar
// objects it verified; the cache loads one the first time its pack is needed
// (after checking the file against its pins again) and keeps it for the
// compiled packs, scanners and the symbol index. A sweep frees idle parsers
// and evicts grammars not used for a while, so only a few stay loaded; an
// evicted grammar lives on while someone holds it and is taken back without a
// reload.
//
// Thread-safe. Locks, in the order they may be nested: the load lock (one
// load from a file at a time), the sweeper flag's lock, the table lock, a
// grammar's own lock. The compiled-pack cache and the grammar counts are
// locked only with nothing but the load lock held. Grammars leave the table
// outside every lock, so one that dies then is unloaded unlocked.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "TolvanCore/files/StorageReport.h"
#include "TolvanSymbols/grammar/ContinuousClock.h"

namespace tolvan {

class Grammar;

// A registered grammar object and the pins it must still match when loaded.
struct GrammarFile {
    std::filesystem::path path;
    std::string version;
    std::string symbol;
    std::string sha256;  // lower-case hexadecimal
    std::int64_t size = 0;
    bool operator==(const GrammarFile&) const = default;
};

struct GrammarSweep {
    std::vector<std::string> evicted;  // ascending
    std::int64_t parked = 0;           // idle parsers freed
    bool operator==(const GrammarSweep&) const = default;
};

class GrammarCache {
public:
    static constexpr std::size_t kKeepLoaded = 8;
    static constexpr std::chrono::seconds kParkAfter{60};
    static constexpr std::chrono::seconds kEvictAfter{600};
    static constexpr std::chrono::seconds kSweepPeriod{30};

    // The clock of the sweeps; the grammars' own last use is on ContinuousClock.
    using Now = std::function<ContinuousInstant()>;

    // The process's cache, whose sweeper runs in the background.
    static GrammarCache& shared();

    // What is built over a grammar and kept apart from the caches (the
    // compiled packs) lets it go through this hook: told the id whenever its
    // slot changes, and the id with the grammar when that loaded grammar is
    // evicted. Set once by that layer as the program starts; any thread.
    using GrammarGone = void (*)(const std::string& id, const Grammar* evicted);
    static void whenGrammarGoes(GrammarGone hook);
    // A cache of its own (tests); `sweeper` false runs sweeps only when asked.
    explicit GrammarCache(bool sweeper = false, Now now = &ContinuousClock::now,
                          std::chrono::nanoseconds sweepPeriod = kSweepPeriod);
    ~GrammarCache();
    GrammarCache(const GrammarCache&) = delete;
    GrammarCache& operator=(const GrammarCache&) = delete;

    // The slot becomes the file, not loaded, whatever it was.
    void registerFile(const std::string& id, GrammarFile file);
    // The slot becomes the loaded grammar, with the file it can be loaded
    // from again (none: never evicted).
    void install(std::shared_ptr<Grammar> grammar, std::optional<GrammarFile> file);
    void remove(const std::string& id);

    bool isAvailable(const std::string& id) const;
    std::optional<std::string> version(const std::string& id) const;
    // The failure text of a registered file that did not load.
    std::optional<std::string> failure(const std::string& id) const;
    bool isLoaded(const std::string& id) const;

    // The grammar of the id, loading its file on first need; none when the id
    // has no usable grammar. A file that fails to load is never retried until
    // the id is registered, installed or removed again.
    std::shared_ptr<Grammar> grammar(const std::string& id);

    GrammarSweep sweep(ContinuousInstant asOf, std::size_t keep, const std::optional<std::string>& spare = {});
    // Evicts every grammar not in use and frees every idle parser.
    GrammarSweep freeMemory();
    // The ids of the loaded grammars (ascending) with their parser counts.
    std::vector<GrammarMemory> stats() const;
    bool sweeperRunning() const;
    // Blocks until no sweeper runs; a sweeper ends after the first sweep that
    // leaves no grammar loaded.
    void awaitSweeperStop() const;

private:
    struct Evicted {
        std::weak_ptr<Grammar> grammar;
    };
    struct Loaded {
        std::shared_ptr<Grammar> grammar;
        std::optional<GrammarFile> file;
    };
    struct FileSlot {
        GrammarFile file;
        std::shared_ptr<Evicted> evicted;
    };
    struct Failed {
        std::string description;
    };
    using Slot = std::variant<Loaded, FileSlot, Failed>;

    std::optional<Slot> lookup(const std::string& id);
    void setSlot(const std::string& id, std::optional<Slot> slot);
    void startSweeper();
    void sweeperLoop(std::stop_token stop);

    const bool sweeperEnabled_;
    const Now now_;
    const std::chrono::nanoseconds sweepPeriod_;
    std::mutex loadMutex_;
    mutable std::mutex tableMutex_;
    std::map<std::string, Slot> table_;  // guarded by tableMutex_
    mutable std::mutex sweeperMutex_;
    // guarded by sweeperMutex_
    bool sweeperRunning_ = false;
    mutable std::condition_variable_any sweeperChanged_;
    // Last, so it is stopped and joined before the table goes.
    std::jthread sweeper_;
};

}  // namespace tolvan
