#include "TolvanDaemon/files/TextSearcher.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanDaemon/fs/FileHandle.h"

namespace tolvan {
namespace {

// One file's part of the answer; `done` is set once `outcome` is final.
struct Slot {
    std::optional<TextMatcher::Outcome> outcome;
    std::atomic<bool> done = false;
};

std::int64_t hitsOf(const Slot& slot) {
    return slot.outcome && !slot.outcome->skipped ? static_cast<std::int64_t>(slot.outcome->lines.size()) : 0;
}

// The files' slots, made a chunk at a time as the workers reach them: a
// search that stops at its line limit after a few thousand files of a large
// root makes only their slots, where a slot for every file cost more than
// searching those files did. Any thread.
class Slots {
public:
    explicit Slots(std::size_t files)
        : count_((files + kChunk - 1) / kChunk), chunks_(std::make_unique<std::atomic<Slot*>[]>(count_)) {}
    ~Slots() {
        for (std::size_t c = 0; c < count_; ++c) delete[] chunks_[c].load(std::memory_order_relaxed);
    }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    // The slot of file `i`, its chunk made when no worker made it yet.
    Slot& at(std::size_t i) {
        std::atomic<Slot*>& chunk = chunks_[i / kChunk];
        Slot* slots = chunk.load(std::memory_order_acquire);
        if (slots == nullptr) {
            auto made = std::make_unique<Slot[]>(kChunk);
            if (chunk.compare_exchange_strong(slots, made.get(), std::memory_order_acq_rel)) slots = made.release();
        }
        return slots[i % kChunk];
    }

    // The slot of file `i` when its chunk was made; null otherwise.
    Slot* find(std::size_t i) const {
        Slot* slots = chunks_[i / kChunk].load(std::memory_order_acquire);
        return slots == nullptr ? nullptr : slots + i % kChunk;
    }

private:
    static constexpr std::size_t kChunk = 1024;
    const std::size_t count_;
    const std::unique_ptr<std::atomic<Slot*>[]> chunks_;
};

// Files count in path-list order: the search needs every file up to the
// first one at which the hits before and in it exceed the limit, and no
// file after it. `cut` is that file's index plus one once known.
class Frontier {
public:
    Frontier(Slots& slots, std::size_t files, std::int64_t limit) : slots_(slots), limit_(limit), cut_(files) {}

    std::size_t cut() const { return cut_.load(std::memory_order_acquire); }

    // Counts a finished file's hits, in whatever order the files finish.
    void report(std::int64_t hits) {
        if (hits > 0) reported_.fetch_add(hits, std::memory_order_release);
    }

    // True when the files finished so far hold more hits than the limit.
    // Asked before a worker takes its next files from the list, every file
    // counted was taken before them and so lies before them in the list:
    // the cut is then at or before them, so they are not needed, even while
    // an earlier file is still being read and `cut` cannot move past it. A
    // worker held up in one file no longer lets the others read on far past
    // the limit, which on a loaded machine cost more than the files needed.
    bool enoughBefore() const { return reported_.load(std::memory_order_acquire) > limit_; }

    // Moves over finished files; a worker that finds the lock taken leaves
    // it to the holder or to the final pass.
    void advance(bool wait) {
        std::unique_lock lock(mutex_, std::defer_lock);
        if (wait) lock.lock();
        else if (!lock.try_lock()) return;
        for (const Slot* slot;
             next_ < cut() && (slot = slots_.find(next_)) != nullptr && slot->done.load(std::memory_order_acquire);) {
            hits_ += hitsOf(*slot);
            ++next_;
            if (hits_ > limit_) cut_.store(next_, std::memory_order_release);
        }
    }

private:
    Slots& slots_;
    const std::int64_t limit_;
    std::mutex mutex_;
    std::size_t next_ = 0;   // guarded by mutex_
    std::int64_t hits_ = 0;  // guarded by mutex_
    std::atomic<std::size_t> cut_;
    std::atomic<std::int64_t> reported_ = 0;
};

// Files a worker takes from the list at once: the workers then meet on the
// shared counter and the frontier once per batch, not once per file, while
// a batch is still short enough for the work to stay even at the end.
constexpr std::size_t kBatchFiles = 16;

// The folder of the file a worker opened last, kept open while the files
// that follow lie in it too (the index lists a folder's files together):
// each of them then opens by its own name, and the kernel walks the folders
// of its path once per folder instead of once per file.
class FolderOfFiles {
public:
    explicit FolderOfFiles(int root) : root_(root) {}

    // Where to open `path` from: the folder and the rest of the path.
    std::pair<int, const char*> locate(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return {root_, path.c_str()};
        const std::string_view folder(path.data(), slash);
        if (!known_ || folder != name_) {
            name_.assign(folder);
            known_ = true;
            // Only a way through the folder, as a path walk makes: its files
            // are opened and checked one by one as before.
            open_ = FileHandle(::openat(root_, name_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        // A folder that cannot be opened leaves its files to fail by path.
        if (!open_) return {root_, path.c_str()};
        return {open_.fd(), path.c_str() + slash + 1};
    }

private:
    const int root_;
    bool known_ = false;
    std::string name_;
    FileHandle open_;
};

// The files in the order a file browser shows their paths, equal paths in
// the order found. Each path's collation key is made once and the keys are
// compared as bytes: comparing the paths pair by pair through the collator
// cost more than the rest of a search that stops at the line limit.
void sortByPath(std::vector<TextFileHits>& files) {
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) keys.emplace_back(localizedStandardSortKey(files[i].path), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TextFileHits> sorted;
    sorted.reserve(files.size());
    for (auto& [key, at] : keys) sorted.push_back(std::move(files[at]));
    files = std::move(sorted);
}

}  // namespace

std::optional<TextMatcher::Outcome> TextSearcher::scanFile(const std::string& path, const TextMatcher& matcher,
                                                           std::stop_token stop, TextMatcher::TimeBudget* budget) {
    return scanFileAt(AT_FDCWD, path.c_str(), matcher, std::move(stop), budget);
}

std::optional<TextMatcher::Outcome> TextSearcher::scanFileAt(int folder, const char* path, const TextMatcher& matcher,
                                                             std::stop_token stop, TextMatcher::TimeBudget* budget) {
    const FileHandle file(::openat(folder, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_size > TextSearch::kMaxFileBytes) return TextMatcher::Outcome::skippedFile();
    if (st.st_size == 0) return TextMatcher::Outcome{};
    // Workers read file after file: one buffer per thread spares an
    // allocation per file.
    thread_local std::string buffer;
    const auto size = static_cast<std::size_t>(st.st_size);
    buffer.resize(size);
    std::size_t have = 0;
    // The file as it was when looked at: reading stops at that size, so most
    // files take a single read. One that grew keeps its first `size` bytes,
    // one that shrank ends where the read finds its end.
    while (have < size) {
        const ssize_t n = ::read(file.fd(), buffer.data() + have, size - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    return matcher.scan(std::string_view(buffer.data(), have), TextSearch::kMaxLinesPerFile, std::move(stop), budget);
}

TextSearchResult TextSearcher::search(const std::string& root, const std::string& rootPath,
                                      const std::vector<std::string>& paths, const TextMatcher& matcher,
                                      std::int64_t limit, std::stop_token stop, unsigned workers,
                                      std::int64_t timeBudget) {
    return searchEach(
        root, rootPath, paths.size(), [&](std::size_t i) -> const std::string& { return paths[i]; }, false, matcher,
        limit, std::move(stop), workers, timeBudget);
}

TextSearchResult TextSearcher::searchListed(const std::string& root, const std::string& rootPath,
                                            const std::vector<FileFinder::Candidate>& files, const TextMatcher& matcher,
                                            std::int64_t limit, std::stop_token stop, unsigned workers,
                                            std::int64_t timeBudget) {
    return searchEach(
        root, rootPath, files.size(), [&](std::size_t i) -> const std::string& { return files[i].path; }, true, matcher,
        limit, std::move(stop), workers, timeBudget);
}

TextSearchResult TextSearcher::searchEach(const std::string& root, const std::string& rootPath, std::size_t fileCount,
                                          const PathOf& pathOf, bool askMask, const TextMatcher& matcher,
                                          std::int64_t limit, std::stop_token stop, unsigned workers,
                                          std::int64_t timeBudget) {
    limit = std::max<std::int64_t>(limit, 1);
    TextMatcher::TimeBudget engineTime(timeBudget);
    const std::size_t n = fileCount;
    Slots slots(n);
    Frontier frontier(slots, n, limit);
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> canceled = false;
    // Files open relative to the root's folder, so the kernel walks only the
    // path inside the root; without the folder they open by their full path.
    const FileHandle folder(::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string prefix = rootPath.ends_with('/') ? rootPath : rootPath + "/";

    // `at` is the root's folder as the running thread sees it (-1 for none).
    auto work = [&](int at) {
        FolderOfFiles folders(at);
        std::string full;
        for (;;) {
            // Asked before the files are taken, so it counts only files before them.
            const bool enough = frontier.enoughBefore();
            const std::size_t first = next.fetch_add(kBatchFiles, std::memory_order_relaxed);
            if (first >= n || enough) return;
            const std::size_t end = std::min(first + kBatchFiles, n);
            for (std::size_t i = first; i < end; ++i) {
                if (i >= frontier.cut()) return;
                if (stop.stop_requested()) {
                    canceled = true;
                    return;
                }
                // The files after the budget ran out are not searched at all.
                if (engineTime.spent()) return;
                // A file the mask refuses keeps no outcome, as one that cannot be read.
                const std::string& path = pathOf(i);
                Slot& slot = slots.at(i);
                if (!askMask || matcher.allows(path)) {
                    if (at >= 0) {
                        const auto [folder, name] = folders.locate(path);
                        slot.outcome = scanFileAt(folder, name, matcher, stop, &engineTime);
                    } else {
                        full.assign(prefix).append(path);
                        slot.outcome = scanFile(full, matcher, stop, &engineTime);
                    }
                }
                slot.done.store(true, std::memory_order_release);
                frontier.report(hitsOf(slot));
            }
            frontier.advance(false);
        }
    };

    // The machine's processors, also when the process may run on fewer: held
    // to two, a dozen workers still read 100,000 files sooner than two, as a
    // read that waits in the kernel leaves its processor to another worker.
    unsigned threadCount = workers != 0 ? workers : std::max(1u, std::thread::hardware_concurrency());
    threadCount = static_cast<unsigned>(std::min<std::size_t>({threadCount, kMaxWorkers, std::max<std::size_t>(n, 1)}));
    {
        std::vector<std::jthread> threads;
        for (unsigned k = 1; k < threadCount; ++k)
            threads.emplace_back([&] {
                // Every open and close takes the lock of the descriptor table,
                // which the whole process shares: with a dozen threads opening
                // small files that lock is where they wait. Each extra worker
                // therefore moves to a table of its own that keeps only the
                // root's folder, opened once for all of them (the copy of the
                // other descriptors is closed at once, so the search holds none
                // of the process's files or sockets open); its table goes away
                // with the thread. A kernel without this keeps the shared table.
                const int at = folder.fd();
                if (at >= 0 && ::close_range(static_cast<unsigned>(at) + 1, ~0U, CLOSE_RANGE_UNSHARE) == 0 && at > 0)
                    ::close_range(0, static_cast<unsigned>(at) - 1, 0);
                work(at);
            });
        work(folder.fd());
    }
    if (canceled || stop.stop_requested()) throw std::system_error(std::make_error_code(std::errc::operation_canceled));
    frontier.advance(true);
    const std::size_t cut = std::min(frontier.cut(), n);

    TextSearchResult result;
    std::int64_t total = 0;
    std::vector<std::string_view> tooLong;
    for (std::size_t i = 0; i < cut; ++i) {
        Slot* slot = slots.find(i);
        if (slot == nullptr || !slot->outcome) continue;
        auto& outcome = slot->outcome;
        ++result.searched;
        const std::string& path = pathOf(i);
        if (outcome->timedOut) tooLong.push_back(path);
        if (outcome->skipped) {
            ++result.skipped;
            continue;
        }
        if (outcome->lines.empty()) continue;
        total += static_cast<std::int64_t>(outcome->lines.size());
        result.files.push_back(
            TextFileHits{.root = root, .path = path, .lines = std::move(outcome->lines), .more = outcome->more});
    }
    sortByPath(result.files);
    if (!tooLong.empty()) {
        // The first in the order the hits are shown, whichever worker met it.
        const auto first = std::min_element(tooLong.begin(), tooLong.end(), [](std::string_view a, std::string_view b) {
            return localizedStandardCompare(a, b) < 0;
        });
        result.error = "the pattern took too long on " + std::string(*first);
    }
    std::int64_t budget = limit;
    std::size_t kept = 0;
    for (; kept < result.files.size(); ++kept) {
        auto& file = result.files[kept];
        if (budget < 1) break;
        const auto hits = static_cast<std::int64_t>(file.lines.size());
        if (hits > budget) {
            file.more += hits - budget;
            file.lines.resize(static_cast<std::size_t>(budget));
        }
        budget -= static_cast<std::int64_t>(file.lines.size());
    }
    result.files.resize(kept);
    result.truncated = total > limit;
    return result;
}

}  // namespace tolvan
