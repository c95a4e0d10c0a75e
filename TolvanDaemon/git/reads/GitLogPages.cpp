/*
 * Serves pages of a log by position, from a list of all its hashes made once by rev-list and kept
 * per checkout and log. A read finds or lists that order, turns `skip` or `after` into a range of
 * lines, and fills the range from a log process left running between pages, or else by handing git
 * the hashes themselves. An order holds for one tip, so a kept one is checked against the ref
 * before its page is returned, and dropped if the ref has moved. The mutex guards the kept orders
 * and their streams, and is released while git runs; methods ending in "Locked" expect the caller
 * to hold it.
 */
#include "TolvanDaemon/git/reads/GitLogPages.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {
namespace {

// The line of `hash` in an order's hashes, or none; `near` is looked at
// first: a reader going down the log asks after the last line it was given.
std::optional<std::size_t> gitLogPagesLineOf(std::string_view hashes, std::size_t record, std::string_view hash,
                                             std::size_t near) {
    // Records have one width, so a hash of another length, such as an abbreviated one, cannot be a
    // line here.
    if (record == 0 || hash.size() + 1 != record) return std::nullopt;
    const std::size_t lines = hashes.size() / record;
    const auto holds = [&](std::size_t line) { return hashes.compare(line * record, hash.size(), hash) == 0; };
    if (near < lines && holds(near)) return near;
    for (std::size_t line = 0; line < lines; ++line)
        if (holds(line)) return line;
    return std::nullopt;
}

// The commit `revision` names, as git prints it.
std::string gitLogPagesTip(const GitRunner& runner, const std::string& revision) {
    // "^{commit}" peels an annotated tag to its commit, so the result can be compared with the
    // hashes that log prints.
    const std::string tip = runner.run({"rev-parse", "--verify", "--end-of-options", revision + "^{commit}"}).text();
    return tip.substr(0, tip.find_first_of(" \t\r\n"));
}

// The filters of a log, then its tip and path: rev-list and log read them alike.
void gitLogPagesSelect(std::vector<std::string>& args, const GitLogPages::Log& log, const std::string& tip) {
    if (log.grep || log.author) {
        args.emplace_back("--fixed-strings");
        args.emplace_back("--regexp-ignore-case");
    }
    if (log.grep) args.push_back("--grep=" + *log.grep);
    if (log.author) args.push_back("--author=" + *log.author);
    args.emplace_back("--end-of-options");
    args.push_back(tip);
    if (log.path) {
        args.emplace_back("--");
        args.push_back(*log.path);
    }
}

}  // namespace

// Matches by checkout and log but not by tip: the caller must still find out whether the ref names
// the order's tip.
std::shared_ptr<const GitLogPages::Order> GitLogPages::keptLocked(const std::string& checkout, const Log& log) {
    for (const auto& order : orders_)
        if (order->checkout == checkout && order->log == log) {
            order->used = ++reads_;
            return order;
        }
    return nullptr;
}

// Replaces an older order of the same log, then evicts the least recently used while there are too
// many orders or bytes. The new order has the highest `used` and the loop stops at one, so it
// stays even if it alone exceeds the byte limit. A request still reading an evicted order holds
// its own shared pointer.
void GitLogPages::keepLocked(std::shared_ptr<Order> order) {
    std::erase_if(orders_,
                  [&](const auto& kept) { return kept->checkout == order->checkout && kept->log == order->log; });
    order->used = ++reads_;
    orders_.push_back(std::move(order));
    const auto bytes = [this] {
        std::size_t sum = 0;
        for (const auto& kept : orders_) sum += kept->hashes->size();
        return sum;
    };
    while (orders_.size() > 1 && (orders_.size() > kOrdersKept || bytes() > kBytesKept)) {
        const auto oldest = std::min_element(orders_.begin(), orders_.end(),
                                             [](const auto& a, const auto& b) { return a->used < b->used; });
        orders_.erase(oldest);
    }
}

// Compares the pointer, not the log, so an order that another request has listed in the meantime
// stays.
void GitLogPages::dropLocked(const std::shared_ptr<const Order>& order) {
    std::erase_if(orders_, [&](const auto& kept) { return kept == order; });
}

std::shared_ptr<const GitLogPages::Order> GitLogPages::listed(const std::string& checkout, const GitRunner& runner,
                                                              const Log& log) {
    // The tip first, so the order and every later check name one commit
    // even while the ref moves.
    auto order = std::make_shared<Order>();
    order->checkout = checkout;
    order->log = log;
    order->tip = gitLogPagesTip(runner, log.revision);
    std::vector<std::string> args = {"--literal-pathspecs", "rev-list"};
    gitLogPagesSelect(args, log, order->tip);
    GitRunner::Output out = runner.run(args);
    if (out.truncated) return nullptr;
    const std::size_t firstFeed = out.data.find('\n');
    // Every line is as long as the first: a 40-digit hash and its line feed make 41 bytes, so 410
    // bytes are 10 commits. An empty log has no line to measure; the tip's length keeps the
    // divisions by `record` away from zero.
    order->record = firstFeed == std::string::npos ? order->tip.size() + 1 : firstFeed + 1;
    if (out.data.size() % order->record != 0) throw DaemonError::internal("git listed the log in an unknown form");
    order->hashes = std::make_shared<const std::string>(std::move(out.data));
    std::scoped_lock lock(mutex_);
    keepLocked(order);
    return order;
}

// Takes the total from a kept order of the same tip, and otherwise lets rev-list count under a
// time limit, without listing or keeping anything.
std::optional<std::int64_t> GitLogPages::count(const std::string& checkout, const GitRunner& runner, const Log& log) {
    try {
        const std::string tip = gitLogPagesTip(runner, log.revision);
        {
            std::scoped_lock lock(mutex_);
            const std::shared_ptr<const Order> order = keptLocked(checkout, log);
            if (order && order->tip == tip) return static_cast<std::int64_t>(order->hashes->size() / order->record);
        }
        std::vector<std::string> args = {"--literal-pathspecs", "rev-list", "--count"};
        gitLogPagesSelect(args, log, tip);
        GitRunner::Options options;
        options.timeout = kCountSeconds;
        const std::string text = runner.run(args, options).text();
        std::int64_t total = 0;
        // Parsing stops at the first non-digit, so the line feed after the number does no harm;
        // empty output is a failure.
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), total);
        if (failure != std::errc() || end == text.data() || total < 0) return std::nullopt;
        return total;
    } catch (const DaemonError&) {
        // The page itself still answers; the reader learns the total later.
        return std::nullopt;
    }
}

// Reads lines `from` up to but not including `to` from the running log, or returns none so that
// the caller reads them by their hashes.
std::optional<std::vector<GitCommit>> GitLogPages::streamed(const GitRunner& runner, const Order& order,
                                                            std::size_t from, std::size_t to) {
    std::unique_ptr<GitLogStream> stream;
    {
        std::scoped_lock lock(mutex_);
        // Taken out, not shared: a second request for the same order meanwhile finds no stream and
        // starts its own.
        stream = std::move(order.stream);
    }
    try {
        // A stream only goes forward, so one standing elsewhere is replaced by a new log from the
        // order's tip that skips `from` commits.
        if (!stream || stream->position() != from) {
            std::vector<std::string> args = {"--literal-pathspecs", "log", std::string(GitLogFormat::format)};
            if (from > 0) args.push_back("--skip=" + std::to_string(from));
            gitLogPagesSelect(args, order.log, order.tip);
            stream = std::make_unique<GitLogStream>(runner, args, from);
        }
    } catch (const std::exception&) {
        // The read by hashes runs git again and reports what went wrong.
        return std::nullopt;
    }
    std::vector<GitCommit> commits = stream->next(to - from);
    const std::string_view hashes = *order.hashes;
    // Each commit must be the one the order has on that line. If log and rev-list disagree, the
    // order is marked and its later pages are read by hashes.
    for (std::size_t i = 0; i < commits.size(); ++i)
        if (commits[i].hash.size() + 1 != order.record ||
            hashes.compare((from + i) * order.record, commits[i].hash.size(), commits[i].hash) != 0) {
            order.streamFailed.store(true, std::memory_order_relaxed);
            return std::nullopt;
        }
    // Fewer: git stopped early (its time was up, or it failed).
    if (commits.size() != to - from) return std::nullopt;
    // Put back only while commits remain, and only if no other request has returned its stream
    // first.
    if (to < hashes.size() / order.record) {
        std::scoped_lock lock(mutex_);
        if (!order.stream) order.stream = std::move(stream);
    }
    return commits;
}

GitLogPages::Page GitLogPages::read(const std::string& checkout, const GitRunner& runner, const Log& log,
                                    std::int64_t skip, const std::optional<std::string>& after, std::int64_t count) {
    std::shared_ptr<const Order> order;
    {
        std::scoped_lock lock(mutex_);
        order = keptLocked(checkout, log);
    }
    // A kept order that no longer holds is listed anew, once.
    for (bool fresh = !order;; fresh = true) {
        if (fresh) order = listed(checkout, runner, log);
        if (!order) throw DaemonError::tooLarge("this log is too long to be read page by page");
        const std::string_view hashes = *order->hashes;
        const std::size_t total = hashes.size() / order->record;
        std::size_t from = std::min(static_cast<std::size_t>(std::max<std::int64_t>(skip, 0)), total);
        if (after) {
            const std::optional<std::size_t> line =
                gitLogPagesLineOf(hashes, order->record, *after, order->lastServed.load(std::memory_order_relaxed));
            if (!line) {
                // The commit may be newer than the kept order, so it is refused only once a fresh
                // list lacks it too.
                if (!fresh) continue;
                throw DaemonError::invalid("commit " + echoed(*after) + " is not in this log");
            }
            // `after` overrides `skip`. If it names the last commit, `from` equals the total and
            // the page is empty.
            from = *line + 1;
        }
        const std::size_t to = std::min(total, from + static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
        if (to == from || !order->streamFailed.load(std::memory_order_relaxed)) {
            // The ref is asked for its commit first: the running log is the
            // order's tip's, and a page of it is only the ref's while the ref
            // still names that tip. The page past the end needs no more.
            bool moved = false;
            if (!fresh) {
                try {
                    moved = gitLogPagesTip(runner, log.revision) != order->tip;
                } catch (const DaemonError&) {
                    // Listing anew asks for the tip again, so a lasting failure reaches the caller
                    // from there.
                    moved = true;
                }
            }
            if (moved) {
                std::scoped_lock lock(mutex_);
                dropLocked(order);
                continue;
            }
            if (to == from) return Page{{}, static_cast<std::int64_t>(total)};
            if (std::optional<std::vector<GitCommit>> commits = streamed(runner, *order, from, to)) {
                order->lastServed.store(to - 1, std::memory_order_relaxed);
                return Page{std::move(*commits), static_cast<std::int64_t>(total)};
            }
        }
        // The ref is named last: its commit closes the answer and tells
        // whether the order still is the ref's. A fresh order names its tip.
        GitRunner::Options options;
        options.input = std::string(hashes.substr(from * order->record, (to - from) * order->record));
        // Only the named commits are shown, in the order given. The filters and the path are left
        // out because the hashes were selected by them.
        const std::vector<std::string> args = {"log",
                                               "--no-walk=unsorted",
                                               "--stdin",
                                               std::string(GitLogFormat::format),
                                               "--end-of-options",
                                               fresh ? order->tip : log.revision};
        GitRunner::Output out;
        try {
            out = runner.run(args, options);
        } catch (const DaemonError&) {
            // A history rewritten and pruned since: its old hashes are gone.
            if (fresh) throw;
            std::scoped_lock lock(mutex_);
            dropLocked(order);
            continue;
        }
        std::vector<GitCommit> commits = GitLogFormat::parse(out.text());
        if (commits.empty() || commits.back().hash != order->tip) {
            if (fresh) throw DaemonError::internal("git read a page of the log in an unknown form");
            std::scoped_lock lock(mutex_);
            dropLocked(order);
            continue;
        }
        // The closing commit was asked for only as a check: 100 hashes give 101 commits, and the
        // last is not part of the page.
        commits.pop_back();
        if (to > from) order->lastServed.store(to - 1, std::memory_order_relaxed);
        return Page{std::move(commits), static_cast<std::int64_t>(total)};
    }
}

}  // namespace tolvan
