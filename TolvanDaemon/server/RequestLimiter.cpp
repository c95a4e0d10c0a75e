#include "TolvanDaemon/server/RequestLimiter.h"

#include <vector>

namespace tolvan {

void RequestLimiter::Slot::release() {
    std::scoped_lock lock(mutex_);
    if (!free_) return;
    auto free = std::move(free_);
    free_ = nullptr;
    free();
}

const RequestLimiter::Caps& RequestLimiter::defaultCaps() {
    static const Caps caps{
        {Kind::Git, 12}, {Kind::Db, 12}, {Kind::Export, 2}, {Kind::Results, 24}, {Kind::Files, 24}, {Kind::Other, 24},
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
        case Kind::Other: return "other";
    }
    return "other";
}

RequestLimiter::Kind RequestLimiter::kindOf(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) pieces.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (pieces.size() < 2 || pieces[0] != "v1") return Kind::Other;
    const std::string_view area = pieces[1];
    if (area == "repos" || area == "git") return Kind::Git;
    if (area == "files") return Kind::Files;
    if (area == "connections") return Kind::Db;
    if (area == "db") {
        if (pieces.size() > 2 && pieces[2] == "results") return Kind::Results;
        if (pieces.size() > 3 && pieces[3] == "export") return Kind::Export;
        return Kind::Db;
    }
    return Kind::Other;
}

std::shared_ptr<RequestLimiter> RequestLimiter::make(Caps caps, std::int64_t retryAfterSeconds) {
    return std::shared_ptr<RequestLimiter>(new RequestLimiter(std::move(caps), retryAfterSeconds));
}

std::string RequestLimiter::keyOf(Kind kind, const std::string& client) {
    return client + " " + std::string(kindName(kind));
}

std::int64_t RequestLimiter::cap(Kind kind) const {
    if (const auto it = caps_.find(kind); it != caps_.end()) return it->second;
    if (const auto it = defaultCaps().find(kind); it != defaultCaps().end()) return it->second;
    return kFallbackCap;
}

std::shared_ptr<RequestLimiter::Slot> RequestLimiter::acquire(Kind kind, const std::string& client) {
    std::string key = keyOf(kind, client);
    const std::int64_t limit = cap(kind);
    {
        std::scoped_lock lock(mutex_);
        std::int64_t& count = inFlight_[key];
        if (count < limit) {
            ++count;
            std::weak_ptr<RequestLimiter> weak = weak_from_this();
            return std::make_shared<Slot>([weak, key = std::move(key)] {
                if (const auto limiter = weak.lock()) limiter->giveBack(key);
            });
        }
    }
    refused_.fetch_add(1);
    return nullptr;
}

void RequestLimiter::giveBack(const std::string& key) {
    std::scoped_lock lock(mutex_);
    auto [it, inserted] = inFlight_.try_emplace(key, 1);
    it->second -= 1;
}

std::int64_t RequestLimiter::inFlight(Kind kind, const std::string& client) const {
    std::scoped_lock lock(mutex_);
    const auto it = inFlight_.find(keyOf(kind, client));
    return it == inFlight_.end() ? 0 : it->second;
}

}  // namespace tolvan
