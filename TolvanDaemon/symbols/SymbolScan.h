#pragma once
// Makes a root's new symbol table from an old one and a change (a whole path
// list or a file index delta), reading again only the files whose size,
// modification time or pack key changed. The checks and the reads run in
// parallel on worker threads; a scanner is never shared between threads.
// Pure functions of their inputs: no index state is touched.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanDaemon/symbols/SymbolFileIndex.h"
#include "TolvanSymbols/index/SymbolTable.h"

namespace tolvan {

class SourceScanner;
class SymbolLanguages;

// What a build is doing, written by the scanning workers and read by the status.
class SymbolProgress {
public:
    struct Value {
        SymbolStatus::Phase phase = SymbolStatus::Phase::Idle;
        std::int64_t done = 0;
        std::int64_t total = 0;
    };
    void set(SymbolStatus::Phase phase, std::int64_t done, std::int64_t total) {
        std::scoped_lock lock(mutex_);
        value_ = {phase, done, total};
    }
    void advance() {
        std::scoped_lock lock(mutex_);
        ++value_.done;
    }
    Value get() const {
        std::scoped_lock lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    Value value_;
};

// Reads and scans one file: SymbolIndex's `read`.
using SymbolFileRead =
    std::function<std::optional<SymbolFile>(std::string_view rootReal, std::string_view path, SourceScanner& scanner)>;

struct ScanWork {
    std::string path;
    std::string packKey;
};

// Paths with an available pack (extension-less scripts with the pack of `#!` scripts),
// each with its pack's scan key.
std::vector<ScanWork> scanWorkList(const std::vector<std::string>& paths, const std::string& rootReal,
                                   const SymbolLanguages& languages);
// Whether an extension-less path is a `#!` script its pack should read (ShellFramework).
bool isShellScript(const std::string& rootReal, const std::string& path, const SymbolLanguages& languages);

// Workers: one per processor the process may use. The thread that hands the
// read files on mostly waits for them; on two processors, keeping one free
// for it would halve the parsing.
std::size_t scanWorkers();

// How a list is cut for the workers: `count` consecutive chunks of `size`
// items, the last one possibly shorter.
struct ScanChunks {
    std::size_t size = 0;
    std::size_t count = 0;
    bool operator==(const ScanChunks&) const = default;
};
// The change check takes at most one chunk per worker, at least 256 items
// each; the reads about sixteen per worker, at least 8 files each.
ScanChunks checkChunks(std::size_t items, std::size_t workers);
ScanChunks readChunks(std::size_t items, std::size_t workers);
// The order in which the workers take the read chunks, given each chunk's
// bytes: list order, except that a chunk holding far more text than the mean
// (a generated or vendored file) goes first, largest first. Taken in its turn
// near the end, it would run on alone after every other worker is done.
std::vector<std::size_t> chunkTakingOrder(const std::vector<std::int64_t>& chunkBytes);

// Takes one read file; called on the thread that asked for the scan.
using ScannedFileSink = std::function<void(std::string path, SymbolFile file)>;

// The changed files of the work list, read and handed to `take` in work-list
// order while the workers read on, so the caller's work on them overlaps the
// reading.
void scanChanged(const std::vector<ScanWork>& work, const std::unordered_map<std::string, SymbolFile>& old,
                 const std::string& rootReal, const SymbolFileRead& read, const SymbolLanguages& languages,
                 SymbolProgress* progress, const ScannedFileSink& take);
// The changed files of the work list, read; results in work-list order.
std::vector<std::pair<std::string, SymbolFile>> scanChanged(const std::vector<ScanWork>& work,
                                                            const std::unordered_map<std::string, SymbolFile>& old,
                                                            const std::string& rootReal, const SymbolFileRead& read,
                                                            const SymbolLanguages& languages, SymbolProgress* progress);

SymbolTable rescanPaths(const std::vector<std::string>& paths, SymbolTable table, const std::string& rootReal,
                        const SymbolFileRead& read, const SymbolLanguages& languages, SymbolProgress* progress);
SymbolTable applyDelta(const FileIndexDelta& delta, SymbolTable table, const SymbolFileRead& read,
                       const SymbolLanguages& languages);

}  // namespace tolvan
