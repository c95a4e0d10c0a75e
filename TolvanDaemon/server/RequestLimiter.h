#pragma once
// Bounds how many requests one client may have running at once, per kind of
// work. A request over the bound is refused at once, never queued. One limiter
// serves every listener of a box; thread-safe. Keys keep clients apart: a
// device, a network address, the admin socket, the agent socket. Beside the
// requests, it bounds the bytes of the answers a client has not yet read, and
// holds each client to its share of the processors while its streamed
// answers leave (ProcessorShare).

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "TolvanDaemon/server/ProcessorShare.h"

namespace tolvan {

class RequestLimiter : public std::enable_shared_from_this<RequestLimiter> {
public:
    // Search: a text search over a root, whose regular expressions may keep
    // a processor busy for long; the rest of a root's file work is Files.
    enum class Kind { Git, Db, Export, Results, Files, Search, Other };
    using Caps = std::map<Kind, std::int64_t>;

    // Taken when the kind's cap is missing from both the limiter's caps and
    // the default ones.
    static constexpr std::int64_t kFallbackCap = 16;
    // The bytes of written-out answers one client may have waiting to be
    // read at once. A single answer of any size is let through; the next
    // is refused while the first is unread.
    static constexpr std::int64_t kDefaultUnreadBytes = 128 * 1024 * 1024;

    // One taken slot (or `amount` bytes). Released exactly once: by
    // release(), or when the last reference goes. A slot that outlives its
    // limiter releases nothing that anyone still counts.
    class Slot {
    public:
        explicit Slot(std::shared_ptr<std::atomic<std::int64_t>> count, std::int64_t amount = 1)
            : count_(std::move(count)), amount_(amount) {}
        ~Slot() { release(); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        void release();

    private:
        std::shared_ptr<std::atomic<std::int64_t>> count_;
        const std::int64_t amount_;
        std::atomic<bool> released_{false};
    };

    static const Caps& defaultCaps();
    static std::string_view kindName(Kind kind);
    // The kind of work a request path asks for, from the path as sent
    // (percent-encoded, without the query).
    static Kind kindOf(std::string_view path);

    static std::shared_ptr<RequestLimiter> make(Caps caps = defaultCaps(), std::int64_t retryAfterSeconds = 1,
                                                std::int64_t unreadBytes = kDefaultUnreadBytes,
                                                std::int64_t processorShare = ProcessorShare::defaultShare());

    RequestLimiter(const RequestLimiter&) = delete;
    RequestLimiter& operator=(const RequestLimiter&) = delete;

    // A slot, or nullptr when `client` already runs as many requests of that
    // kind as its cap allows.
    std::shared_ptr<Slot> acquire(Kind kind, const std::string& client);
    // `bytes` of an answer about to be written, held until it is; nullptr
    // when the client's unread answers would pass the bound with them.
    std::shared_ptr<Slot> acquireBytes(const std::string& client, std::int64_t bytes);

    std::int64_t cap(Kind kind) const;
    std::int64_t retryAfter() const { return retryAfter_; }
    std::int64_t refusedCount() const { return refused_.load(); }
    // How many requests of that client and kind hold a slot now.
    std::int64_t inFlight(Kind kind, const std::string& client) const;
    std::int64_t unreadBytes() const { return unreadBytes_; }
    std::int64_t unreadBytes(const std::string& client) const;
    ProcessorShare& processorShare() const { return *share_; }

private:
    static constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::Other) + 1;
    // What one client runs now, per kind, and last the bytes of its unread
    // answers. Counted without a lock: a request takes the map's lock only
    // to find its client, and shares it with the other requests doing the
    // same.
    static constexpr std::size_t kBytesCount = kKinds;
    using Counts = std::array<std::atomic<std::int64_t>, kKinds + 1>;

    RequestLimiter(Caps caps, std::int64_t retryAfter, std::int64_t unreadBytes, std::int64_t processorShare);
    std::shared_ptr<Counts> countsOf(const std::string& client) const;

    std::array<std::int64_t, kKinds> caps_{};
    const std::int64_t retryAfter_;
    const std::int64_t unreadBytes_;
    std::atomic<std::int64_t> refused_{0};
    const std::shared_ptr<ProcessorShare> share_;

    mutable std::shared_mutex mutex_;
    // guarded by mutex_; entries are never removed, so a count stays where a slot points
    mutable std::unordered_map<std::string, std::shared_ptr<Counts>> clients_;
};

}  // namespace tolvan
