#include "TolvanDaemon/symbols/SymbolScan.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "TolvanCore/io/UsableProcessors.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolLanguages.h"
#include "TolvanSymbols/packs/CppHeaders.h"

namespace tolvan {
namespace {

// A status is cheap, so the change check takes few large chunks. Parse times
// vary widely, so reading takes about sixteen chunks per worker: with four,
// the workers of a 5,000-file build ended up to 40 ms apart; with sixteen
// (and the heavy chunks first, see chunkTakingOrder) within 6 ms.
constexpr std::size_t kMinCheckChunk = 256;
constexpr std::size_t kMinReadChunk = 8;
constexpr std::size_t kReadChunksPerWorker = 16;
constexpr std::size_t kNamesPerFileGuess = 16;
// A chunk with this many times the mean chunk's bytes is read first.
constexpr double kHeavyChunk = 2.0;

std::size_t ceilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// The first failure of a scan's workers (no memory) or of the making of
// one (no thread): the others take no more work, and the scan throws it
// once every worker has ended, which fails the build instead of the box.
class ScanFailure {
public:
    // Keeps the exception being handled; `next` is moved past the last job.
    void keep(std::atomic<std::size_t>& next, std::size_t jobs) noexcept {
        {
            std::scoped_lock lock(mutex_);
            if (!first_) first_ = std::current_exception();
            failed_.store(true);
        }
        next.store(jobs);
    }
    bool failed() const { return failed_.load(); }
    void rethrow() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr first_;  // guarded by mutex_
    std::atomic<bool> failed_{false};
};

// Runs `body` on `count` threads and `meanwhile` on this one, and returns once
// every thread has ended. A failure in `body`, or in the making of a thread,
// goes to `fail` from within its handler; the threads made before run on.
template <class Body, class Fail, class Meanwhile>
void runWorkers(std::size_t count, const Body& body, const Fail& fail, const Meanwhile& meanwhile) {
    std::vector<std::jthread> threads;
    try {
        threads.reserve(count);
        for (std::size_t t = 0; t < count; ++t)
            threads.emplace_back([&] {
                try {
                    body();
                } catch (...) {
                    fail();
                }
            });
    } catch (...) {
        fail();
    }
    meanwhile();
}

// Runs `chunks` jobs on at most `workers` threads, each job writing its own slot.
template <class Job>
void runChunks(std::size_t chunks, std::size_t workers, const Job& job) {
    if (chunks == 1) {
        job(0);
        return;
    }
    std::atomic<std::size_t> next{0};
    ScanFailure failure;
    runWorkers(
        std::min(chunks, workers),
        [&] {
            for (std::size_t c = next++; c < chunks; c = next++) job(c);
        },
        [&] { failure.keep(next, chunks); }, [] {});
    failure.rethrow();
}

ScanChunks cutInto(std::size_t items, std::size_t smallest, std::size_t wanted) {
    if (items == 0) return {};
    const std::size_t size = std::max(smallest, ceilDiv(items, std::max<std::size_t>(wanted, 1)));
    return {size, ceilDiv(items, size)};
}

}  // namespace

std::vector<std::size_t> chunkTakingOrder(const std::vector<std::int64_t>& chunkBytes) {
    std::int64_t total = 0;
    for (const std::int64_t bytes : chunkBytes) total += bytes;
    const double mean = static_cast<double>(total) / static_cast<double>(std::max<std::size_t>(1, chunkBytes.size()));
    const double heavy = kHeavyChunk * mean;
    std::vector<std::size_t> order;
    std::vector<std::size_t> rest;
    for (std::size_t c = 0; c < chunkBytes.size(); ++c)
        (static_cast<double>(chunkBytes[c]) > heavy ? order : rest).push_back(c);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return chunkBytes[a] > chunkBytes[b]; });
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

ScanChunks checkChunks(std::size_t items, std::size_t workers) { return cutInto(items, kMinCheckChunk, workers); }

ScanChunks readChunks(std::size_t items, std::size_t workers) {
    return cutInto(items, kMinReadChunk, workers * kReadChunksPerWorker);
}

std::size_t scanWorkers() { return usableProcessors(); }

bool isShellScript(const std::string& rootReal, const std::string& path, const SymbolLanguages& languages) {
    if (!pathExtension(path).empty() || !languages.shellPack()) return false;
    return languages.isScriptPath(path) || isExecutableFile(rootReal + "/" + path);
}

std::vector<ScanWork> scanWorkList(const std::vector<std::string>& paths, const std::string& rootReal,
                                   const SymbolLanguages& languages) {
    std::vector<ScanWork> work;
    // One pack lookup per extension for the whole list: the scan key of a pack
    // is the same for every file it serves.
    std::unordered_map<std::string, std::optional<PackChoice>> byExtension;
    std::optional<std::optional<PackChoice>> script;
    // A `.h` header of a root of C++ sources, or one the C pack cannot read,
    // is the C++ pack's: its scan key then follows the pack that reads it,
    // whichever pack was installed first.
    const bool rootHoldsCpp =
        std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return CppHeaders::isCppSourcePath(p); });
    std::optional<std::optional<PackChoice>> header;
    for (const std::string& path : paths) {
        const std::string extension(pathExtension(path));
        std::optional<PackChoice> pack;
        if (!extension.empty() && CppHeaders::isAmbiguousHeader(path)) {
            if (!header) {
                std::optional<PackChoice> c = languages.availablePack(path);
                std::optional<PackChoice> cpp =
                    rootHoldsCpp || !c ? languages.availablePack(path + "pp") : std::nullopt;
                header = cpp ? cpp : c;
            }
            pack = *header;
        } else if (!extension.empty()) {
            auto it = byExtension.find(extension);
            if (it == byExtension.end()) it = byExtension.emplace(extension, languages.availablePack(path)).first;
            pack = it->second;
        } else if (isShellScript(rootReal, path, languages)) {
            if (!script) script = languages.shellPack();
            pack = *script;
        }
        if (pack) work.push_back({path, pack->scanKey});
    }
    return work;
}

void scanChanged(const std::vector<ScanWork>& work, const std::unordered_map<std::string, SymbolFile>& old,
                 const std::string& rootReal, const SymbolFileRead& read, const SymbolLanguages& languages,
                 SymbolProgress* progress, const ScannedFileSink& take) {
    if (work.empty()) return;
    const std::size_t workers = scanWorkers();

    const ScanChunks check = checkChunks(work.size(), workers);
    const std::size_t checkChunk = check.size;
    std::vector<std::vector<std::pair<std::string, std::int64_t>>> changedSlots(check.count);
    runChunks(check.count, workers, [&](std::size_t c) {
        const std::size_t end = std::min(work.size(), (c + 1) * checkChunk);
        for (std::size_t i = c * checkChunk; i < end; ++i) {
            const ScanWork& item = work[i];
            const auto stamp = fileStamp(rootReal + "/" + item.path);
            if (!stamp) continue;
            const auto was = old.find(item.path);
            if (was != old.end() && was->second.mtime == stamp->mtime && was->second.size == stamp->size &&
                was->second.pack == item.packKey)
                continue;
            changedSlots[c].emplace_back(item.path, stamp->size);
        }
    });
    std::vector<std::string> changed;
    std::vector<std::int64_t> sizes;
    for (auto& slot : changedSlots)
        for (auto& [path, size] : slot) {
            changed.push_back(std::move(path));
            sizes.push_back(size);
        }

    if (progress) progress->set(SymbolStatus::Phase::Indexing, 0, static_cast<std::int64_t>(changed.size()));
    if (changed.empty()) return;
    // A root of C++ sources reads its `.h` headers as C++.
    const bool rootHoldsCpp =
        std::any_of(work.begin(), work.end(), [](const ScanWork& w) { return CppHeaders::isCppSourcePath(w.path); }) ||
        std::any_of(old.begin(), old.end(), [](const auto& file) { return CppHeaders::isCppSourcePath(file.first); });
    const auto newScanner = [&languages, rootHoldsCpp] {
        std::unique_ptr<SourceScanner> scanner = languages.newScanner();
        scanner->setRootHoldsCpp(rootHoldsCpp);
        return scanner;
    };

    const ScanChunks reads = readChunks(changed.size(), workers);
    const std::size_t readChunk = reads.size;
    const std::size_t readCount = reads.count;
    struct Slot {
        std::vector<std::pair<std::string, SymbolFile>> results;
        bool done = false;  // guarded by `mutex`
    };
    std::vector<Slot> slots(readCount);
    const auto readChunkInto = [&](std::size_t c, SourceScanner& scanner) {
        const std::size_t end = std::min(changed.size(), (c + 1) * readChunk);
        for (std::size_t i = c * readChunk; i < end; ++i) {
            if (auto file = read(rootReal, changed[i], scanner))
                slots[c].results.emplace_back(changed[i], std::move(*file));
            if (progress) progress->advance();
        }
    };
    const auto takeSlot = [&take](Slot& slot) {
        for (auto& [path, file] : slot.results) take(std::move(path), std::move(file));
        slot.results = {};
    };
    if (readCount == 1) {
        readChunkInto(0, *newScanner());
        takeSlot(slots[0]);
        return;
    }

    std::vector<std::int64_t> chunkBytes(readCount, 0);
    for (std::size_t i = 0; i < sizes.size(); ++i) chunkBytes[i / readChunk] += sizes[i];
    const std::vector<std::size_t> order = chunkTakingOrder(chunkBytes);

    // Workers take chunks in that order; this thread hands each chunk on once
    // it and every chunk before it are read.
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    ScanFailure failure;
    const auto fail = [&] {
        {
            std::scoped_lock lock(mutex);
            failure.keep(next, readCount);
        }
        ready.notify_all();
    };
    const auto readInTurn = [&] {
        const std::unique_ptr<SourceScanner> scanner = newScanner();
        for (std::size_t taken = next++; taken < readCount; taken = next++) {
            const std::size_t c = order[taken];
            readChunkInto(c, *scanner);
            {
                std::scoped_lock lock(mutex);
                slots[c].done = true;
            }
            ready.notify_one();
        }
    };
    const auto handOn = [&] {
        for (Slot& slot : slots) {
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&slot, &failure] { return slot.done || failure.failed(); });
                if (!slot.done) break;
            }
            takeSlot(slot);
        }
    };
    runWorkers(std::min(readCount, workers), readInTurn, fail, handOn);
    failure.rethrow();
}

std::vector<std::pair<std::string, SymbolFile>> scanChanged(const std::vector<ScanWork>& work,
                                                            const std::unordered_map<std::string, SymbolFile>& old,
                                                            const std::string& rootReal, const SymbolFileRead& read,
                                                            const SymbolLanguages& languages,
                                                            SymbolProgress* progress) {
    std::vector<std::pair<std::string, SymbolFile>> results;
    scanChanged(work, old, rootReal, read, languages, progress, [&results](std::string path, SymbolFile file) {
        results.emplace_back(std::move(path), std::move(file));
    });
    return results;
}

SymbolTable rescanPaths(const std::vector<std::string>& paths, SymbolTable table, const std::string& rootReal,
                        const SymbolFileRead& read, const SymbolLanguages& languages, SymbolProgress* progress) {
    const std::vector<ScanWork> work = scanWorkList(paths, rootReal, languages);

    // Paths no longer listed go first; the change check looks only at listed
    // paths, so it sees the same entries either way.
    std::unordered_map<std::string, bool> listed;
    for (const ScanWork& item : work) listed.emplace(item.path, true);
    std::vector<std::string> gone;
    for (const auto& [path, file] : table.files)
        if (!listed.contains(path)) gone.push_back(path);
    for (const std::string& path : gone) table.update(path, std::nullopt);

    // Read files go into the table as they come, while later ones are read.
    // A first build sizes the name maps for a typical count of names per file,
    // so they are not rebuilt again and again as the names come in.
    table.reserve(work.size(), table.keys.size() + (table.files.empty() ? work.size() * kNamesPerFileGuess : 0));
    scanChanged(work, table.files, rootReal, read, languages, progress,
                [&table](std::string path, SymbolFile file) { table.update(path, std::move(file)); });

    table.extensions = SymbolTable::countExtensions(paths);
    table.root = rootReal;
    table.setPaths(paths);
    table.compactKeys();
    return table;
}

SymbolTable applyDelta(const FileIndexDelta& delta, SymbolTable table, const SymbolFileRead& read,
                       const SymbolLanguages& languages) {
    const std::vector<ScanWork> work = scanWorkList(delta.touched, delta.rootReal, languages);
    auto results = scanChanged(work, table.files, delta.rootReal, read, languages, nullptr);
    for (const std::string& path : delta.removed) table.update(path, std::nullopt);
    for (auto& [path, file] : results) table.update(path, std::move(file));
    const std::int64_t revision = table.revision;
    table.setPaths(delta.paths);
    if (table.revision != revision) table.extensions = SymbolTable::countExtensions(delta.paths);
    table.root = delta.rootReal;
    table.compactKeys();
    return table;
}

}  // namespace tolvan
