#include "TolvanDaemon/symbols/SymbolIndex.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ranges>
#include <tuple>
#include <utility>

#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/fs/Beneath.h"
#include "TolvanSymbols/index/SymbolDefinitions.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolLanguages.h"
#include "TolvanSymbols/packs/CppHeaders.h"

namespace tolvan {
namespace {

// A table this old is refreshed in the background when no watch keeps it current.
constexpr std::int64_t kUnwatchedRefreshMillis = 120'000;
constexpr std::size_t kMaxContextFileBytes = 1'048'576;

// A worktree root "<repo>--<name>" is owned by its repository's root.
std::string ownerOf(const std::string& key) {
    const std::size_t dashes = key.find("--");
    return dashes == std::string::npos ? key : key.substr(0, dashes);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

SymbolIndex::SymbolIndex(Options options) : options_(std::move(options)), idleLimit_(options_.idleLimit) {
    if (!options_.read) {
        auto languages = options_.languages;
        options_.read = [languages](std::string_view rootReal, std::string_view path, SourceScanner& scanner) {
            return scanSymbolFile(rootReal, path, *languages, scanner);
        };
    }
}

SymbolIndex::~SymbolIndex() { close(); }

void SymbolIndex::close() {
    {
        std::scoped_lock lock(inbox_->mutex);
        inbox_->closed = true;
    }
    std::vector<std::jthread> threads;
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;  // no background thread starts after this
        threads = std::move(backgroundThreads_);
        backgroundThreads_.clear();
    }
    wake_.notify_all();
    // The threads first: the listener may be starting a build from a delta
    // it took before the inbox closed, and that build must be one the wait
    // below sees.
    for (std::jthread& t : threads) t.request_stop();
    threads.clear();
    waitForBuilds();
    // A box that stops keeps what it built: the writes still waiting out
    // their quiet delay are made now, or the next start would find no file
    // (or an older one) and walk and scan the root again before its first
    // answer.
    flushCacheWrites();
    std::scoped_lock lock(mutex_);
    closed_ = true;
    pendingWrites_.clear();
}

Timestamp SymbolIndex::now() const { return clock().now(); }

const Clock& SymbolIndex::clock() const {
    return options_.clock != nullptr ? *options_.clock : static_cast<const Clock&>(SystemClock::shared());
}

const SymbolIndex::Entry* SymbolIndex::entryLocked(const std::string& key, const std::string& rootReal) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.rootReal == rootReal ? &it->second : nullptr;
}

const SymbolIndex::Summary* SymbolIndex::summaryLocked(const std::string& key, const std::string& rootReal) const {
    const auto it = summaries_.find(key);
    return it != summaries_.end() && it->second.rootReal == rootReal ? &it->second : nullptr;
}

void SymbolIndex::setIdleLimit(double seconds) {
    std::scoped_lock lock(mutex_);
    idleLimit_ = seconds;
}

SymbolTablePtr SymbolIndex::table(const std::string& key, const std::string& rootReal, bool isRepo) {
    std::unique_lock lock(mutex_);
    used_[key] = clock().read();
    if (const Entry* entry = entryLocked(key, rootReal)) {
        const SymbolTablePtr found = entry->table;
        const std::int64_t built = entry->builtSteady;
        lock.unlock();
        const bool watched = options_.files->touch(key, rootReal, isRepo);
        lock.lock();
        if (!watched && clock().steadyMillis() - built >= kUnwatchedRefreshMillis)
            startBuildLocked(key, rootReal, isRepo, Source::Walk, std::nullopt);
        const Entry* again = entryLocked(key, rootReal);
        return again ? again->table : found;
    }
    const std::shared_future<SymbolTablePtr> build =
        startBuildLocked(key, rootReal, isRepo, Source::Walk, std::nullopt);
    std::optional<std::shared_future<bool>> loading;
    if (const auto it = loading_.find(key); it != loading_.end()) loading = it->second;
    lock.unlock();
    // A root with a cache file answers as soon as the file is read; the build
    // goes on refreshing it.
    if (loading && loading->get()) {
        lock.lock();
        if (const Entry* entry = entryLocked(key, rootReal)) return entry->table;
        lock.unlock();
    }
    return build.get();
}

std::optional<std::string> SymbolIndex::readContextFile(const std::string& rootReal, const std::string& path) const {
    // Through the confined opener: a request's path (absolute, "..", a link
    // anywhere on the way) can never read outside its root, and only a
    // regular file within the size cap is read.
    for (std::string_view piece : std::views::split(std::string_view(path), '/') | std::views::transform([](auto r) {
                                      return std::string_view(r.begin(), r.end());
                                  }))
        if (piece == ".git") return std::nullopt;
    try {
        Beneath file = Beneath::open(rootReal, path);
        struct stat st {};
        if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) > kMaxContextFileBytes)
            return std::nullopt;
        BoundedRead read = readUpTo(file.fd(), kMaxContextFileBytes + 1, static_cast<std::size_t>(st.st_size) + 1);
        if (read.error != 0 || read.bytes.size() > kMaxContextFileBytes) return std::nullopt;
        return std::move(read.bytes);
    } catch (const DaemonError&) {
        return std::nullopt;
    }
}

std::vector<SymbolHit> SymbolIndex::definitions(const std::string& key, const std::string& rootReal, bool isRepo,
                                                const std::string& name, const SymbolContext& context) {
    const SymbolTablePtr snapshot = table(key, rootReal, isRepo);
    std::optional<std::string> text;
    if (context.path && context.line) {
        std::optional<PackChoice> pack = options_.languages->availablePack(*context.path);
        if (!pack && snapshot->files.contains(*context.path)) pack = options_.languages->shellPack();
        // Without a resolver the text still tells a call's arguments.
        if (pack) text = readContextFile(rootReal, *context.path);
    }
    return SymbolDefinitions::lookup(*snapshot, key, name, context, text, *options_.languages);
}

SymbolStatus SymbolIndex::status(const std::string& key, const std::string& rootReal, bool isRepo) {
    SymbolStatus status;
    status.packs = options_.languages->availableIds();
    std::map<std::string, std::int64_t> extensions;
    std::unique_lock lock(mutex_);
    const auto progressOf = [this, &key]() -> std::optional<SymbolProgress::Value> {
        const auto it = progress_.find(key);
        if (it == progress_.end()) return std::nullopt;
        return it->second->get();
    };
    if (const Entry* entry = entryLocked(key, rootReal)) {
        status.indexed = static_cast<std::int64_t>(entry->table->files.size());
        status.symbols = entry->table->symbolCount;
        extensions = entry->table->extensions;
    } else if (const Summary* summary = summaryLocked(key, rootReal)) {
        status.indexed = summary->indexed;
        status.symbols = summary->symbols;
        extensions = summary->extensions;
    } else {
        if (!building_.contains(key)) startBuildLocked(key, rootReal, isRepo, Source::Walk, std::nullopt);
        const SymbolProgress::Value value = progressOf().value_or(SymbolProgress::Value{SymbolStatus::Phase::Walking});
        status.phase = value.phase;
        status.done = value.done;
        status.total = value.total;
        status.ready = false;
        if (const auto failed = failed_.find(key); failed != failed_.end()) status.failure = failed->second.message;
        return status;
    }
    const SymbolProgress::Value value = progressOf().value_or(SymbolProgress::Value{});
    if (const auto failed = failed_.find(key); failed != failed_.end()) status.failure = failed->second.message;
    lock.unlock();
    status.phase = value.phase;
    status.done = value.done;
    status.total = value.total;
    status.ready = true;
    status.missing = options_.languages->missing(extensions);
    status.suggested = options_.languages->suggested(extensions);
    status.cppHeaders = CppHeaders::extensionsHoldCpp(extensions);
    return status;
}

void SymbolIndex::warm(const std::string& key, const std::string& rootReal, bool isRepo) {
    std::scoped_lock lock(mutex_);
    if (entryLocked(key, rootReal)) return;
    used_[key] = clock().read();
    startBuildLocked(key, rootReal, isRepo, Source::Walk, std::nullopt);
}

std::map<std::string, SymbolIndex::Usage> SymbolIndex::usage() const {
    std::map<std::string, Usage> rows;
    std::scoped_lock lock(mutex_);
    for (const auto& [key, entry] : entries_) {
        Usage row{static_cast<std::int64_t>(entry.table->files.size()), entry.table->symbolCount,
                  estimatedBytes(*entry.table), std::nullopt};
        if (const auto it = used_.find(key); it != used_.end()) row.lastUsed = it->second.wall;
        rows.emplace(key, row);
    }
    return rows;
}

void SymbolIndex::unloadLocked(const std::string& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    const SymbolTable& table = *it->second.table;
    summaries_[key] = Summary{it->second.rootReal, static_cast<std::int64_t>(table.files.size()), table.symbolCount,
                              table.extensions};
    entries_.erase(it);
    pathsGeneration_.erase(key);
    queued_.erase(key);
    progress_.erase(key);
}

std::optional<std::int64_t> SymbolIndex::unload(const std::string& key) {
    // A table whose cache file is not written yet has its write now, not
    // after the delay: an unload that waited for it would keep the table,
    // and no later unload is asked for.
    std::optional<std::pair<std::uint64_t, std::int64_t>> write;  // ticket, generation
    {
        std::scoped_lock lock(mutex_);
        if (!entries_.contains(key) || building_.contains(key)) return std::nullopt;
        if (dirty_.contains(key) && writableCacheFileLocked(key)) {
            const std::uint64_t ticket = ++nextTicket_;
            writeTicket_[key] = ticket;
            pendingWrites_.erase(key);
            write.emplace(ticket, cacheGeneration_[key]);
        }
    }
    if (write) writeCache(key, write->first, write->second);

    SymbolTablePtr freed;
    std::int64_t bytes = 0;
    {
        std::scoped_lock lock(mutex_);
        const auto it = entries_.find(key);
        // Built again or dropped while the cache was written: that one stands.
        if (it == entries_.end() || building_.contains(key)) return std::nullopt;
        freed = it->second.table;
        bytes = estimatedBytes(*freed);
        if (dirty_.contains(key)) {
            // Not stored (no cache folder, or the write failed): the table
            // goes all the same, and its next use builds it from the files,
            // reading the older cache file where there is one, as a box
            // that restarted would.
            dirty_.erase(key);
            pendingWrites_.erase(key);
            writeTicket_.erase(key);
            ++cacheGeneration_[key];  // a write already encoding will not store
        }
        unloadLocked(key);
    }
    // The table's blocks are freed here, outside the lock, and their pages
    // handed back: an unload is asked for to get the memory back.
    freed.reset();
    if (options_.handBackMemory) options_.handBackMemory();
    else ::malloc_trim(0);
    return bytes;
}

void SymbolIndex::drop(const std::string& key) {
    std::optional<std::filesystem::path> file;
    {
        std::scoped_lock lock(mutex_);
        if (entries_.erase(key) + summaries_.erase(key) > 0) handBackOwed_ = true;
        building_.erase(key);  // a running build finishes unseen: its token no longer matches
        loading_.erase(key);
        failed_.erase(key);
        written_.erase(key);
        progress_.erase(key);
        used_.erase(key);
        pathsGeneration_.erase(key);
        queued_.erase(key);
        reindexAfterBuild_.erase(key);
        dirty_.erase(key);
        pendingWrites_.erase(key);
        writeTicket_.erase(key);
        ++cacheGeneration_[key];  // a write already encoding will not store
        file = writableCacheFileLocked(key);
    }
    if (file) {
        std::error_code ignored;
        std::filesystem::remove(*file, ignored);
    }
}

void SymbolIndex::sweep(Timestamp at) {
    for (const std::string& key : options_.files->expire(std::nullopt, at)) drop(key);
    const std::set<std::string> open = options_.files->recentlyOpen(at);

    std::vector<std::pair<std::string, std::string>> roots;  // key, rootReal
    {
        std::scoped_lock lock(mutex_);
        for (const auto& [key, entry] : entries_) roots.emplace_back(key, entry.rootReal);
        for (const auto& [key, summary] : summaries_) roots.emplace_back(key, summary.rootReal);
    }
    // Folder checks are disk reads: done with the lock released.
    for (const auto& [key, rootReal] : roots)
        if (!isFolder(rootReal)) drop(key);

    const std::int64_t steady = clock().steadyMillisAt(at);
    std::vector<std::string> idle;
    // Idle tables whose cache file is not written: a write that failed is
    // not tried again by itself, and a table kept in memory only is never
    // written, so these are unloaded as an unload asked for would.
    std::vector<std::string> idleUnwritten;
    std::vector<std::tuple<std::string, std::string, bool>> retry;  // key, rootReal, isRepo
    bool handBack = false;
    {
        std::scoped_lock lock(mutex_);
        for (const auto& [key, entry] : entries_) {
            if (building_.contains(key) || open.contains(ownerOf(key))) continue;
            const auto last = used_.find(key);
            if (std::isinf(idleLimit_)) continue;
            if (last != used_.end() && static_cast<double>(steady - last->second.steadyMillis) / 1000.0 < idleLimit_)
                continue;
            if (!dirty_.contains(key)) idle.push_back(key);
            else if (!pendingWrites_.contains(key)) idleUnwritten.push_back(key);
        }
        for (const std::string& key : idle) unloadLocked(key);
        handBack = std::exchange(handBackOwed_, false) || !idle.empty();
        // A root whose rebuild failed still answers from its older table:
        // built again once its wait is over. One without a table is built
        // again by the next caller that asks for it.
        for (const auto& [key, failure] : failed_)
            if (const auto entry = entries_.find(key);
                entry != entries_.end() && !building_.contains(key) && steady >= failure.retryAtSteady)
                retry.emplace_back(key, entry->second.rootReal, entry->second.isRepo);
    }
    for (const auto& [key, rootReal, isRepo] : retry) startBuild(key, rootReal, isRepo, Source::Walk);
    for (const std::string& key : idleUnwritten) unload(key);
    // The allocator keeps the pages of freed tables of many small blocks: an
    // idle table, or one whose root was removed, must not stay resident.
    if (handBack) {
        if (options_.handBackMemory) options_.handBackMemory();
        else ::malloc_trim(0);
    }
}

std::int64_t SymbolIndex::estimatedBytes(const SymbolTable& table) {
    const auto round16 = [](std::int64_t n) { return (n + 15) / 16 * 16; };
    const auto text = [&round16](const std::string& s) {
        return s.size() >= 16 ? round16(static_cast<std::int64_t>(s.size()) + 32) : std::int64_t{0};
    };
    constexpr std::int64_t kHeader = 32;
    constexpr std::int64_t kNode = 64;  // a hash map node with its key
    std::int64_t bytes = 0;
    bytes += round16(kHeader + static_cast<std::int64_t>(table.files.size()) * (kNode + sizeof(SymbolFile)));
    for (const auto& [path, file] : table.files) {
        bytes += text(path) + text(file.pack);
        bytes += round16(static_cast<std::int64_t>(file.symbols.bytes()));
        // Facts read in place in the cache file's pages hold none.
        bytes += round16(static_cast<std::int64_t>(file.facts.bytes()));
    }
    // Name keys are views into one pool: their bytes count once, there. A
    // name of one ref holds it in place.
    bytes += round16(kHeader + static_cast<std::int64_t>(table.keyRefs.capacity() * sizeof(SymbolRefs)));
    for (const SymbolRefs& refs : table.keyRefs)
        if (refs.size() > 1) bytes += round16(kHeader + static_cast<std::int64_t>(refs.size() * sizeof(FileSymbol)));
    bytes += round16(kHeader + static_cast<std::int64_t>(table.keys.size() * sizeof(NameKey)));
    bytes += round16(kHeader + static_cast<std::int64_t>(table.keySlot.bytes()));
    bytes += round16(static_cast<std::int64_t>(table.namePoolBytes()));
    bytes += round16(kHeader + static_cast<std::int64_t>(table.paths.size() * sizeof(std::string)));
    for (const std::string& path : table.paths) bytes += text(path);
    for (const auto& [key, numbers] : table.typesByName)
        bytes += round16(kNode + kHeader + static_cast<std::int64_t>(numbers.size() * sizeof(std::uint32_t)));
    for (const auto* map : {&table.byFileName, &table.registered})
        for (const auto& [key, paths] : *map)
            bytes += round16(kNode + kHeader + static_cast<std::int64_t>(paths.size() * sizeof(std::string)));
    return bytes;
}

}  // namespace tolvan
