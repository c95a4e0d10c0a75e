#pragma once
// A client's share of the box's processors for the work that keeps them busy
// while an answer leaves: each piece of a streamed body (read, copied,
// encrypted and sent) runs as a turn of its client. A client may run as many
// turns at once as its share; one more waits until one of them ends, so a
// client that streams many large answers at once leaves the others the rest
// of the processors. Only while another client is at work, though: a
// client alone, whose last request came over a second ago from anyone else,
// runs all the turns it asks for, so a share costs nothing when nobody is
// there to take the rest. A turn that has run for `stalledAfter` waits on its
// client, not on a processor, and no longer counts: a reader that stops
// reading holds up its own answers once, not for as long as it sleeps. No
// wait outlasts the oldest turn's stall or the caller's stop. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <unordered_map>

namespace tolvan {

class Clock;

class ProcessorShare : public std::enable_shared_from_this<ProcessorShare> {
public:
    // A piece of 256 KiB leaves in about a millisecond on a processor; one
    // still going after this waits on its reader.
    static constexpr std::chrono::milliseconds kStalledAfter{50};
    // Half the processors (at least one): one client's streams leave the
    // other half to everyone else.
    static std::int64_t defaultShare();
    // How long after another client's last request a client keeps to its share.
    static constexpr std::chrono::milliseconds kOthersWindow{1000};

    // One running turn; ends when the last reference goes.
    class Turn {
    public:
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        friend class ProcessorShare;
        Turn(std::shared_ptr<ProcessorShare> share, std::string client, std::uint64_t id)
            : share_(std::move(share)), client_(std::move(client)), id_(id) {}
        const std::shared_ptr<ProcessorShare> share_;
        const std::string client_;
        const std::uint64_t id_;
    };

    // `clock` counts the stalls on its steady side; the system clock when none.
    static std::shared_ptr<ProcessorShare> make(std::int64_t share = defaultShare(),
                                                std::chrono::milliseconds stalledAfter = kStalledAfter,
                                                const Clock* clock = nullptr);

    ProcessorShare(const ProcessorShare&) = delete;
    ProcessorShare& operator=(const ProcessorShare&) = delete;

    // A turn of `client`, once it runs fewer than its share; a stop given to
    // `stop` ends the wait with a turn all the same (the work then sees the
    // stop itself).
    std::unique_ptr<Turn> take(const std::string& client, std::stop_token stop = {});
    // `client` asked for something: for the next second the others keep to
    // their shares. Any request counts, a small answer's too, since those
    // take no turns of their own.
    void noteRequest(const std::string& client);

    std::int64_t share() const { return share_; }
    // Turns of that client that count now, and callers waiting for one.
    std::int64_t running(const std::string& client);
    std::int64_t waiting(const std::string& client) const;

private:
    using Steady = std::chrono::steady_clock;
    struct Client {
        std::map<std::uint64_t, Steady::time_point> turns;  // id to start, on the clock's steady side
        std::int64_t waiting = 0;
    };

    ProcessorShare(std::int64_t share, std::chrono::milliseconds stalledAfter, const Clock& clock);
    void end(const std::string& client, std::uint64_t id);
    // Drops the turns that have stalled.
    void dropStalled(Client& client, Steady::time_point now) const;
    // Whether a client other than `client` is at work: it runs or waits for
    // a turn, or asked for something within the window.
    bool othersAtWork(const std::string& client, Steady::time_point now);

    const std::int64_t share_;
    const std::chrono::milliseconds stalledAfter_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable_any ended_;
    // guarded by mutex_; a client without turns or waiters is removed
    std::unordered_map<std::string, Client> clients_;
    std::unordered_map<std::string, Steady::time_point> asked_;  // each client's last request
    std::uint64_t nextId_ = 0;
    std::uint64_t endedCount_ = 0;  // turns ended so far, for the waiters to notice one
};

}  // namespace tolvan
