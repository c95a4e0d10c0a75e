#include "TolvanDaemon/server/RequestLimiter.h"

#include <algorithm>
#include <mutex>

#include "TolvanCore/io/UsableProcessors.h"

namespace tolvan {

void RequestLimiter::Slot::release() {
    if (!released_.exchange(true, std::memory_order_acq_rel)) count_->fetch_sub(amount_, std::memory_order_release);
}

RequestLimiter::RequestLimiter(Caps caps, std::int64_t retryAfter, std::int64_t unreadBytes,
                               std::int64_t processorShare)
    : retryAfter_(retryAfter), unreadBytes_(unreadBytes), share_(ProcessorShare::make(processorShare)) {
    for (std::size_t i = 0; i < kKinds; ++i) {
        const Kind kind = static_cast<Kind>(i);
        if (const auto it = caps.find(kind); it != caps.end()) caps_[i] = it->second;
        else if (const auto d = defaultCaps().find(kind); d != defaultCaps().end()) caps_[i] = d->second;
        else caps_[i] = kFallbackCap;
    }
}

const RequestLimiter::Caps& RequestLimiter::defaultCaps() {
    // A text search may keep a processor busy for long: one client runs as
    // many at once as half the processors (at least two), so its searches
    // leave the others' room to run.
    static const Caps caps{
        {Kind::Git, 12},     {Kind::Db, 12},    {Kind::Export, 2},
        {Kind::Results, 24}, {Kind::Files, 24}, {Kind::Search, std::max<std::int64_t>(2, usableProcessors() / 2)},
        {Kind::Other, 24},
    };
    return caps;
}

std::string_view RequestLimiter::kindName(Kind kind) {
    switch (kind) {
        case Kind::Git: return "git";
        case Kind::Db: return "db";
        case Kind::Export: return "export";
        case Kind::Results: return "results";
        case Kind::Files: return "files";
        case Kind::Search: return "search";
        case Kind::Other: return "other";
    }
    return "other";
}

RequestLimiter::Kind RequestLimiter::kindOf(std::string_view path) {
    // The first four non-empty pieces between slashes are all that decide.
    std::string_view pieces[4];
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= path.size() && count < 4) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) pieces[count++] = path.substr(start, end - start);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (count < 2 || pieces[0] != "v1") return Kind::Other;
    const std::string_view area = pieces[1];
    if (area == "repos" || area == "git") return Kind::Git;
    if (area == "files") return count > 3 && pieces[3] == "search" ? Kind::Search : Kind::Files;
    if (area == "connections") return Kind::Db;
    if (area == "db") {
        if (count > 2 && pieces[2] == "results") return Kind::Results;
        if (count > 3 && pieces[3] == "export") return Kind::Export;
        return Kind::Db;
    }
    return Kind::Other;
}

std::shared_ptr<RequestLimiter> RequestLimiter::make(Caps caps, std::int64_t retryAfterSeconds,
                                                     std::int64_t unreadBytes, std::int64_t processorShare) {
    return std::shared_ptr<RequestLimiter>(
        new RequestLimiter(std::move(caps), retryAfterSeconds, unreadBytes, processorShare));
}

std::int64_t RequestLimiter::cap(Kind kind) const { return caps_[static_cast<std::size_t>(kind)]; }

std::shared_ptr<RequestLimiter::Counts> RequestLimiter::countsOf(const std::string& client) const {
    {
        std::shared_lock lock(mutex_);
        if (const auto it = clients_.find(client); it != clients_.end()) return it->second;
    }
    std::unique_lock lock(mutex_);
    auto& counts = clients_[client];
    if (!counts) {
        counts = std::make_shared<Counts>();
        for (auto& c : *counts) c.store(0, std::memory_order_relaxed);
    }
    return counts;
}

std::shared_ptr<RequestLimiter::Slot> RequestLimiter::acquire(Kind kind, const std::string& client) {
    const std::int64_t limit = cap(kind);
    std::shared_ptr<Counts> counts = countsOf(client);
    std::atomic<std::int64_t>& count = (*counts)[static_cast<std::size_t>(kind)];
    std::int64_t now = count.load(std::memory_order_relaxed);
    while (now < limit) {
        if (count.compare_exchange_weak(now, now + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            // The slot keeps the client's counts alive through the one it holds.
            return std::make_shared<Slot>(std::shared_ptr<std::atomic<std::int64_t>>(std::move(counts), &count));
    }
    refused_.fetch_add(1);
    return nullptr;
}

std::shared_ptr<RequestLimiter::Slot> RequestLimiter::acquireBytes(const std::string& client, std::int64_t bytes) {
    std::shared_ptr<Counts> counts = countsOf(client);
    std::atomic<std::int64_t>& count = (*counts)[kBytesCount];
    std::int64_t now = count.load(std::memory_order_relaxed);
    while (now == 0 || now + bytes <= unreadBytes_) {
        if (count.compare_exchange_weak(now, now + bytes, std::memory_order_acq_rel, std::memory_order_relaxed))
            return std::make_shared<Slot>(std::shared_ptr<std::atomic<std::int64_t>>(std::move(counts), &count), bytes);
    }
    refused_.fetch_add(1);
    return nullptr;
}

std::int64_t RequestLimiter::unreadBytes(const std::string& client) const {
    std::shared_lock lock(mutex_);
    const auto it = clients_.find(client);
    return it == clients_.end() ? 0 : (*it->second)[kBytesCount].load();
}

std::int64_t RequestLimiter::inFlight(Kind kind, const std::string& client) const {
    std::shared_lock lock(mutex_);
    const auto it = clients_.find(client);
    return it == clients_.end() ? 0 : (*it->second)[static_cast<std::size_t>(kind)].load();
}

}  // namespace tolvan
