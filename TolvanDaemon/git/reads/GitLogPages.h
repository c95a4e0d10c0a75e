#pragma once
// The commit order of long logs, so that a page after the first is read from
// its place instead of git walking past every newer commit again: one
// rev-list per log (its ref's tip, path, message and author filters) keeps
// the log's hashes in git's order, and a page is then read by its own hashes
// alone. Each page checks that the ref still names the tip its order was
// listed from; an order of another tip is listed anew. A few orders are
// kept, the least recently read going first. A reader going down a log is
// given its pages from one git log of the order's tip kept running between
// them (GitLogStream), each page checked against the order's hashes; a page
// it does not give exactly is read by its hashes.
//
// Thread-safe; no lock is held while git runs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanDaemon/git/reads/GitLogStream.h"

namespace tolvan {

struct GitRunner;

class GitLogPages {
public:
    // What one log lists. `revision` is checked already; `grep` and `author`
    // are trimmed and match as plain text, any case.
    struct Log {
        std::string revision;
        std::optional<std::string> path;
        std::optional<std::string> grep;
        std::optional<std::string> author;
        bool operator==(const Log&) const = default;
    };
    struct Page {
        std::vector<GitCommit> commits;
        std::int64_t total = 0;  // the commits of the whole log
    };

    // Orders kept at most, and the bytes their hashes may take together (the
    // newest order stays even when it alone is larger).
    static constexpr std::size_t kOrdersKept = 4;
    static constexpr std::size_t kBytesKept = 32u << 20;

    // `count` commits from position `skip` on, or right after the commit
    // `after` when it is given (invalid when that commit is not in the log).
    Page read(const std::string& checkout, const GitRunner& runner, const Log& log, std::int64_t skip,
              const std::optional<std::string>& after, std::int64_t count);
    // The commits of the whole log, told with its first page so a reader
    // can reach any place of it at once: a kept order of the ref's tip
    // answers it, else git counts them, for kCountSeconds at most (a long
    // history without a commit-graph file counts slowly, and the first page
    // waits for it). None when git cannot (an unborn branch, a count past
    // that time): the reader learns the total from a later page.
    static constexpr double kCountSeconds = 1;
    std::optional<std::int64_t> count(const std::string& checkout, const GitRunner& runner, const Log& log);

private:
    struct Order {
        std::string checkout;
        Log log;
        std::string tip;
        // One hash and a line feed per commit, in git's order.
        std::shared_ptr<const std::string> hashes;
        std::size_t record = 0;  // the bytes of one line
        std::uint64_t used = 0;  // guarded by mutex_
        // The last line a page ended on, where the next page likely starts.
        mutable std::atomic<std::size_t> lastServed{0};
        // The running log of the next page; none while a page reads it.
        mutable std::unique_ptr<GitLogStream> stream;  // guarded by mutex_
        // A log that once gave other commits than the order is read by hashes.
        mutable std::atomic<bool> streamFailed{false};
    };

    // The commits of lines [from, to) from the order's running log, or none
    // when it does not give exactly those.
    std::optional<std::vector<GitCommit>> streamed(const GitRunner& runner, const Order& order, std::size_t from,
                                                   std::size_t to);
    std::shared_ptr<const Order> listed(const std::string& checkout, const GitRunner& runner, const Log& log);
    std::shared_ptr<const Order> keptLocked(const std::string& checkout, const Log& log);
    void keepLocked(std::shared_ptr<Order> order);
    void dropLocked(const std::shared_ptr<const Order>& order);

    std::mutex mutex_;
    // guarded by mutex_
    std::vector<std::shared_ptr<Order>> orders_;
    std::uint64_t reads_ = 0;
};

}  // namespace tolvan
