#include "TolvanDaemon/symbols/SymbolScan.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolLanguages.h"

namespace tolvan {
namespace {

// A status is cheap, so the change check takes few large chunks; parse times
// vary widely, so reading takes about four chunks per worker.
constexpr std::size_t kMinCheckChunk = 256;
constexpr std::size_t kMinReadChunk = 32;
constexpr std::size_t kReadChunksPerWorker = 4;

std::size_t ceilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// Runs `chunks` jobs on at most `workers` threads, each job writing its own slot.
template <class Job>
void runChunks(std::size_t chunks, std::size_t workers, const Job& job) {
    if (chunks == 1) {
        job(0);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> threads;
    const std::size_t count = std::min(chunks, workers);
    threads.reserve(count);
    for (std::size_t t = 0; t < count; ++t)
        threads.emplace_back([&] {
            for (std::size_t c = next++; c < chunks; c = next++) job(c);
        });
}

}  // namespace

std::size_t scanWorkers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 1 ? processors - 1 : 1;
}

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
    std::optional<std::optional<PackChoice>> shell;
    for (const std::string& path : paths) {
        const std::string extension(pathExtension(path));
        std::optional<PackChoice> pack;
        if (!extension.empty()) {
            auto it = byExtension.find(extension);
            if (it == byExtension.end()) it = byExtension.emplace(extension, languages.availablePack(path)).first;
            pack = it->second;
        } else if (isShellScript(rootReal, path, languages)) {
            if (!shell) shell = languages.shellPack();
            pack = *shell;
        }
        if (pack) work.push_back({path, pack->scanKey});
    }
    return work;
}

std::vector<std::pair<std::string, SymbolFile>> scanChanged(const std::vector<ScanWork>& work,
                                                            const std::unordered_map<std::string, SymbolFile>& old,
                                                            const std::string& rootReal, const SymbolFileRead& read,
                                                            const SymbolLanguages& languages,
                                                            SymbolProgress* progress) {
    if (work.empty()) return {};
    const std::size_t workers = scanWorkers();

    const std::size_t checkChunk = std::max(kMinCheckChunk, ceilDiv(work.size(), workers));
    const std::size_t checkChunks = ceilDiv(work.size(), checkChunk);
    std::vector<std::vector<std::string>> changedSlots(checkChunks);
    runChunks(checkChunks, workers, [&](std::size_t c) {
        const std::size_t end = std::min(work.size(), (c + 1) * checkChunk);
        for (std::size_t i = c * checkChunk; i < end; ++i) {
            const ScanWork& item = work[i];
            const auto stamp = fileStamp(rootReal + "/" + item.path);
            if (!stamp) continue;
            const auto was = old.find(item.path);
            if (was != old.end() && was->second.mtime == stamp->mtime && was->second.size == stamp->size &&
                was->second.pack == item.packKey)
                continue;
            changedSlots[c].push_back(item.path);
        }
    });
    std::vector<std::string> changed;
    for (auto& slot : changedSlots) changed.insert(changed.end(), slot.begin(), slot.end());

    if (progress) progress->set(SymbolStatus::Phase::Indexing, 0, static_cast<std::int64_t>(changed.size()));
    if (changed.empty()) return {};

    const std::size_t readChunk = std::max(kMinReadChunk, ceilDiv(changed.size(), workers * kReadChunksPerWorker));
    const std::size_t readChunks = ceilDiv(changed.size(), readChunk);
    std::vector<std::vector<std::pair<std::string, SymbolFile>>> resultSlots(readChunks);
    runChunks(readChunks, workers, [&](std::size_t c) {
        const std::unique_ptr<SourceScanner> scanner = languages.newScanner();
        const std::size_t end = std::min(changed.size(), (c + 1) * readChunk);
        for (std::size_t i = c * readChunk; i < end; ++i) {
            if (auto file = read(rootReal, changed[i], *scanner)) resultSlots[c].emplace_back(changed[i], std::move(*file));
            if (progress) progress->advance();
        }
    });
    std::vector<std::pair<std::string, SymbolFile>> results;
    for (auto& slot : resultSlots)
        for (auto& result : slot) results.push_back(std::move(result));
    return results;
}

SymbolTable rescanPaths(const std::vector<std::string>& paths, SymbolTable table, const std::string& rootReal,
                        const SymbolFileRead& read, const SymbolLanguages& languages, SymbolProgress* progress) {
    const std::vector<ScanWork> work = scanWorkList(paths, rootReal, languages);
    auto results = scanChanged(work, table.files, rootReal, read, languages, progress);

    std::unordered_map<std::string, bool> listed;
    for (const ScanWork& item : work) listed.emplace(item.path, true);
    std::vector<std::string> gone;
    for (const auto& [path, file] : table.files)
        if (!listed.contains(path)) gone.push_back(path);
    for (const std::string& path : gone) table.update(path, std::nullopt);
    std::size_t symbols = 0;
    for (const auto& [path, file] : results) symbols += file.symbols.size();
    table.reserve(table.files.size() + results.size(), table.keys.size() + symbols);
    for (auto& [path, file] : results) table.update(path, std::move(file));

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
