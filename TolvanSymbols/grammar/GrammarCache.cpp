/*
 * Keeps one slot per grammar id: a file not yet loaded, a loaded grammar, or a failure. A request
 * loads the file after checking its pins, stores the grammar, and starts a background sweeper that
 * frees idle parsers and turns unused grammars back into file slots until nothing loaded is left.
 * The table lock covers short steps, the load lock spans a whole load, and the sweeper lock guards
 * the thread and its flag. Locks nest in the order load, sweeper, table; taking them in another
 * order can deadlock.
 */
#include "TolvanSymbols/grammar/GrammarCache.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/text/HexString.h"
#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/grammar/GrammarCounts.h"

namespace tolvan {
namespace {

// Grammar objects stay far below this; a larger file is no grammar of ours.
constexpr std::size_t kMaxGrammarBytes = 64u << 20;

// Reads the file and checks it against its pins right before it is loaded,
// so a grammar object changed since the store verified it is never run.
void checkPins(const GrammarFile& file) {
    std::optional<std::string> bytes;
    try {
        bytes = readFileIfExists(file.path, kMaxGrammarBytes);
    } catch (const std::exception&) {
        bytes.reset();
    }
    if (!bytes) throw GrammarLoadError::load("cannot read " + file.path.string());
    // The size is compared first, so a file of another length is refused without hashing.
    if (static_cast<std::int64_t>(bytes->size()) != file.size || sha256Hex(*bytes) != file.sha256)
        throw GrammarLoadError::load(file.path.string() + " is not the pinned grammar");
}

// Constant-initialized, so a hook set while other units start is never lost.
std::atomic<GrammarCache::GrammarGone> gGrammarGone{nullptr};

// A null `evicted` says the slot was set anew or removed; otherwise it is the grammar a sweep
// dropped. The hook may run while the load lock is held, so it must not request a grammar that
// still has to be loaded.
void tellGrammarGone(const std::string& id, const Grammar* evicted) {
    if (const auto hook = gGrammarGone.load()) hook(id, evicted);
}

}  // namespace

void GrammarCache::whenGrammarGoes(GrammarGone hook) { gGrammarGone.store(hook); }

GrammarCache& GrammarCache::shared() {
    // Never destroyed: grammars and their sweeper may be in use until the process ends.
    static auto* cache = new GrammarCache(true);
    return *cache;
}

GrammarCache::GrammarCache(bool sweeper, Now now, std::chrono::nanoseconds sweepPeriod)
    : sweeperEnabled_(sweeper), now_(std::move(now)), sweepPeriod_(sweepPeriod) {}

GrammarCache::~GrammarCache() {
    if (!sweeper_.joinable()) return;
    // The stop request also ends the sweeper's timed wait, so the join need not last a whole
    // period. The thread uses this object's members and must end before they do.
    sweeper_.request_stop();
    sweeper_.join();
}

void GrammarCache::registerFile(const std::string& id, GrammarFile file) {
    // The new, empty eviction record keeps a grammar evicted under an earlier registration from
    // being revived for this file.
    setSlot(id, FileSlot{std::move(file), std::make_shared<Evicted>()});
}

void GrammarCache::install(std::shared_ptr<Grammar> grammar, std::optional<GrammarFile> file) {
    const bool loaded = grammar->isLoaded();
    const std::string id = grammar->id();
    setSlot(id, Loaded{std::move(grammar), std::move(file)});
    if (loaded) startSweeper();
}

void GrammarCache::remove(const std::string& id) { setSlot(id, std::nullopt); }

void GrammarCache::setSlot(const std::string& id, std::optional<Slot> slot) {
    std::optional<Slot> old;
    {
        std::scoped_lock lock(tableMutex_);
        if (auto it = table_.find(id); it != table_.end()) {
            old = std::move(it->second);
            // Erased first, because emplace does not overwrite an existing key.
            table_.erase(it);
        }
        if (slot) table_.emplace(id, std::move(*slot));
    }
    tellGrammarGone(id, nullptr);
    // `old` goes here, with no lock held: a grammar that dies with it is unloaded unlocked.
}

// A file slot counts as available before it is loaded, so a later load can still fail.
bool GrammarCache::isAvailable(const std::string& id) const {
    std::scoped_lock lock(tableMutex_);
    const auto it = table_.find(id);
    return it != table_.end() && !std::holds_alternative<Failed>(it->second);
}

std::optional<std::string> GrammarCache::version(const std::string& id) const {
    std::scoped_lock lock(tableMutex_);
    const auto it = table_.find(id);
    if (it == table_.end()) return std::nullopt;
    if (const auto* loaded = std::get_if<Loaded>(&it->second)) return loaded->grammar->version();
    if (const auto* file = std::get_if<FileSlot>(&it->second)) return file->file.version;
    return std::nullopt;
}

std::optional<std::string> GrammarCache::failure(const std::string& id) const {
    std::scoped_lock lock(tableMutex_);
    const auto it = table_.find(id);
    if (it == table_.end()) return std::nullopt;
    if (const auto* failed = std::get_if<Failed>(&it->second)) return failed->description;
    return std::nullopt;
}

bool GrammarCache::isLoaded(const std::string& id) const {
    std::scoped_lock lock(tableMutex_);
    const auto it = table_.find(id);
    return it != table_.end() && std::holds_alternative<Loaded>(it->second);
}

// Returns a copy whose shared pointer keeps a loaded grammar alive after the lock is dropped,
// whatever happens to its slot.
std::optional<GrammarCache::Slot> GrammarCache::lookup(const std::string& id) {
    std::scoped_lock lock(tableMutex_);
    const auto it = table_.find(id);
    if (it == table_.end()) return std::nullopt;
    if (auto* file = std::get_if<FileSlot>(&it->second)) {
        // An evicted grammar that someone still holds comes back without a reload.
        if (std::shared_ptr<Grammar> alive = file->evicted->grammar.lock()) {
            GrammarFile kept = std::move(file->file);
            it->second = Loaded{alive, std::move(kept)};
        }
    }
    return it->second;
}

std::shared_ptr<Grammar> GrammarCache::grammar(const std::string& id) {
    std::optional<Slot> slot = lookup(id);
    if (!slot || std::holds_alternative<Failed>(*slot)) return nullptr;
    if (auto* loaded = std::get_if<Loaded>(&*slot)) return loaded->grammar;

    std::unique_lock loadLock(loadMutex_);
    // Another thread may have loaded or failed this id while this one waited, so the slot is
    // looked up again and the work is not repeated.
    slot = lookup(id);
    if (!slot || std::holds_alternative<Failed>(*slot)) return nullptr;
    if (auto* loaded = std::get_if<Loaded>(&*slot)) return loaded->grammar;
    const GrammarFile file = std::get<FileSlot>(*slot).file;

    std::shared_ptr<Grammar> grammar;
    std::string failure;
    try {
        checkPins(file);
        grammar = Grammar::load(id, file.version, file.symbol, file.path);
    } catch (const GrammarLoadError& error) {
        failure = error.what();
    }
    bool stored = false;
    {
        std::scoped_lock lock(tableMutex_);
        const auto it = table_.find(id);
        // The table was unlocked during the load. If the id was removed or a grammar installed
        // meanwhile, the table stays as it is and the caller still gets the grammar loaded here.
        if (it != table_.end() && std::holds_alternative<FileSlot>(it->second)) {
            if (grammar) {
                it->second = Loaded{grammar, file};
                stored = true;
            } else {
                // A failure stays: later requests answer null without another try until the id is
                // registered or installed anew.
                it->second = Failed{failure};
            }
        }
    }
    if (stored) {
        startSweeper();
        // The new grammar has no parser lent yet, so its id is exempted from the sweep.
        sweep(now_(), kKeepLoaded, id);
    }
    return grammar;
}

// Evicts in two passes under the table lock: grammars unused for kEvictAfter go first, then the
// longest unused until `keep` remain. With keep 2 and four left, two go; one with a lent parser
// counts among the four but is no candidate, so more than `keep` can remain.
GrammarSweep GrammarCache::sweep(ContinuousInstant asOf, std::size_t keep, const std::optional<std::string>& spare) {
    std::vector<std::shared_ptr<Grammar>> evicted;
    std::vector<std::shared_ptr<Grammar>> park;
    {
        std::scoped_lock lock(tableMutex_);
        struct Candidate {
            std::string id;
            ContinuousInstant used;
        };
        std::vector<Candidate> candidates;
        // Needs a slot with a file. The record lets lookup revive the grammar while someone holds
        // it, and the `evicted` list holds it until the table lock is gone, so it is not unloaded
        // under that lock.
        auto evict = [&](Slot& slot) {
            auto& loaded = std::get<Loaded>(slot);
            auto box = std::make_shared<Evicted>();
            box->grammar = loaded.grammar;
            evicted.push_back(loaded.grammar);
            GrammarFile file = std::move(*loaded.file);
            slot = FileSlot{std::move(file), std::move(box)};
        };
        for (auto& [id, slot] : table_) {
            auto* loaded = std::get_if<Loaded>(&slot);
            if (loaded == nullptr || !loaded->grammar->isLoaded()) continue;
            const Grammar::Usage usage = loaded->grammar->usage();
            const auto unused = asOf - usage.used;
            // Parking also applies to grammars with lent parsers or no file, since it frees only
            // idle parsers.
            if (unused >= kParkAfter) park.push_back(loaded->grammar);
            // Without a file the grammar could not be loaded again.
            if (!loaded->file || usage.lent > 0 || id == spare) continue;
            if (unused >= kEvictAfter) {
                evict(slot);
            } else {
                candidates.push_back({id, usage.used});
            }
        }
        std::size_t loadedWithFiles = 0;
        for (const auto& [id, slot] : table_) {
            const auto* loaded = std::get_if<Loaded>(&slot);
            if (loaded != nullptr && loaded->file && loaded->grammar->isLoaded()) ++loadedWithFiles;
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.used < b.used; });
        // The comparison keeps the unsigned subtraction from wrapping when fewer than `keep` are
        // loaded.
        const std::size_t excess = loadedWithFiles > keep ? loadedWithFiles - keep : 0;
        for (std::size_t i = 0; i < std::min(excess, candidates.size()); ++i) {
            const auto it = table_.find(candidates[i].id);
            if (it == table_.end()) continue;
            if (const auto* loaded = std::get_if<Loaded>(&it->second); loaded != nullptr && loaded->file)
                evict(it->second);
        }
    }
    GrammarSweep answer;
    for (const auto& grammar : evicted) {
        tellGrammarGone(grammar->id(), grammar.get());
        answer.evicted.push_back(grammar->id());
    }
    for (const auto& grammar : park) answer.parked += grammar->parkIdle();
    std::sort(answer.evicted.begin(), answer.evicted.end());
    return answer;
}

// Moving the time forward by both limits makes each grammar last used by now old enough to park
// and evict; those with lent parsers stay loaded.
GrammarSweep GrammarCache::freeMemory() { return sweep(now_() + kEvictAfter + kParkAfter, 0); }

std::vector<GrammarMemory> GrammarCache::stats() const {
    std::vector<std::string> ids;
    {
        std::scoped_lock lock(tableMutex_);
        for (const auto& [id, slot] : table_) {
            const auto* loaded = std::get_if<Loaded>(&slot);
            if (loaded != nullptr && loaded->grammar->isLoaded()) ids.push_back(id);
        }
    }
    std::vector<GrammarMemory> rows;
    for (const auto& id : ids) rows.push_back(GrammarMemory{id, GrammarCounts::instances(id)});
    return rows;
}

bool GrammarCache::sweeperRunning() const {
    std::scoped_lock lock(sweeperMutex_);
    return sweeperRunning_;
}

void GrammarCache::awaitSweeperStop() const {
    std::unique_lock lock(sweeperMutex_);
    sweeperChanged_.wait(lock, [this] { return !sweeperRunning_; });
}

void GrammarCache::startSweeper() {
    if (!sweeperEnabled_) return;
    std::scoped_lock lock(sweeperMutex_);
    if (std::exchange(sweeperRunning_, true)) return;
    // A former sweeper has cleared the flag as its last step under this lock
    // and holds nothing more; replacing it joins it at once.
    sweeper_ = std::jthread([this](std::stop_token stop) { sweeperLoop(stop); });
}

void GrammarCache::sweeperLoop(std::stop_token stop) {
    for (;;) {
        {
            std::unique_lock lock(sweeperMutex_);
            // The predicate is constantly false, so only the period's end or a stop request ends
            // the wait.
            sweeperChanged_.wait_for(lock, stop, sweepPeriod_, [] { return false; });
        }
        if (stop.stop_requested()) return;
        sweep(now_(), kKeepLoaded);
        // The flag is cleared in the same hold of its lock as the last look at
        // the table: a grammar stored meanwhile either is seen here or finds
        // the flag cleared and starts a new sweeper.
        std::scoped_lock flagLock(sweeperMutex_);
        std::scoped_lock tableLock(tableMutex_);
        const bool anyLoaded = std::any_of(table_.begin(), table_.end(), [](const auto& entry) {
            const auto* loaded = std::get_if<Loaded>(&entry.second);
            return loaded != nullptr && loaded->grammar->isLoaded();
        });
        // Native grammars do not keep the thread alive, as a sweep passes over them.
        if (!anyLoaded) {
            sweeperRunning_ = false;
            sweeperChanged_.notify_all();
            return;
        }
    }
}

}  // namespace tolvan
