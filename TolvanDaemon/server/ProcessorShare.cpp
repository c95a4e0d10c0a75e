/*
 * Hands out turns per client and makes a caller wait while its client is at its share and others
 * are active. take() records a turn's start under the lock, the Turn's destructor calls end(), and
 * end() wakes the waiters, which then check everything again. noteRequest() supplies the recent
 * activity that othersAtWork() looks at. One mutex guards the maps and counters they share.
 */
#include "TolvanDaemon/server/ProcessorShare.h"

#include <algorithm>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/io/UsableProcessors.h"

namespace tolvan {

std::int64_t ProcessorShare::defaultShare() {
    // Eight processors give 4; a single one gives 0 by the division and is raised to 1.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(usableProcessors()) / 2);
}

ProcessorShare::Turn::~Turn() { share_->end(client_, id_); }

std::shared_ptr<ProcessorShare> ProcessorShare::make(std::int64_t share, std::chrono::milliseconds stalledAfter,
                                                     const Clock* clock) {
    // The constructor is private, so make_shared cannot reach it; take() needs the shared
    // ownership for shared_from_this().
    return std::shared_ptr<ProcessorShare>(
        new ProcessorShare(share, stalledAfter, clock ? *clock : SystemClock::shared()));
}

ProcessorShare::ProcessorShare(std::int64_t share, std::chrono::milliseconds stalledAfter, const Clock& clock)
    : share_(std::max<std::int64_t>(1, share)), stalledAfter_(stalledAfter), clock_(clock) {}

void ProcessorShare::dropStalled(Client& client, Steady::time_point now) const {
    std::erase_if(client.turns, [&](const auto& turn) { return now - turn.second >= stalledAfter_; });
}

void ProcessorShare::noteRequest(const std::string& client) {
    std::scoped_lock lock(mutex_);
    asked_[client] = clock_.steadyNow();
}

bool ProcessorShare::othersAtWork(const std::string& client, Steady::time_point now) {
    // Entries past the window go first, so whatever remains in the map is recent enough to count.
    std::erase_if(asked_, [&](const auto& item) { return now - item.second >= kOthersWindow; });
    for (const auto& [other, at] : asked_)
        if (other != client) return true;
    for (const auto& [other, state] : clients_)
        if (other != client && (!state.turns.empty() || state.waiting > 0)) return true;
    return false;
}

std::unique_ptr<ProcessorShare::Turn> ProcessorShare::take(const std::string& client, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The reference survives the wait: rehashing does not move the map's elements, and a waiting
    // count above zero keeps end() from erasing the entry.
    Client& mine = clients_[client];
    while (true) {
        const Steady::time_point now = clock_.steadyNow();
        dropStalled(mine, now);
        if (static_cast<std::int64_t>(mine.turns.size()) < share_ || stop.stop_requested() ||
            !othersAtWork(client, now))
            break;
        // Until a turn ends, or the oldest one (ids grow with their starts)
        // stalls and stops counting, or the others' window may have passed.
        const Steady::time_point stalls = std::min(mine.turns.begin()->second + stalledAfter_, now + kOthersWindow);
        // Read under the lock, so a turn that ends once the wait has begun changes the count and
        // is not missed. Turns of other clients count too, hence the full check after waking.
        const std::uint64_t seen = endedCount_;
        ++mine.waiting;
        ended_.wait_until(lock, stop, clock_.wakeAt(stalls), [&] { return endedCount_ != seen; });
        --mine.waiting;
    }
    const std::uint64_t id = nextId_++;
    mine.turns.emplace(id, clock_.steadyNow());
    return std::unique_ptr<Turn>(new Turn(shared_from_this(), client, id));
}

void ProcessorShare::end(const std::string& client, std::uint64_t id) {
    {
        std::scoped_lock lock(mutex_);
        const auto it = clients_.find(client);
        // A stalled turn may come here late: if turn 1 was dropped and turn 2 then ended with
        // nobody waiting, the client's entry is already gone.
        if (it == clients_.end()) return;
        it->second.turns.erase(id);
        ++endedCount_;
        if (it->second.turns.empty() && it->second.waiting == 0) clients_.erase(it);
    }
    ended_.notify_all();
}

std::int64_t ProcessorShare::running(const std::string& client) {
    std::scoped_lock lock(mutex_);
    const auto it = clients_.find(client);
    if (it == clients_.end()) return 0;
    dropStalled(it->second, clock_.steadyNow());
    return static_cast<std::int64_t>(it->second.turns.size());
}

std::int64_t ProcessorShare::waiting(const std::string& client) const {
    std::scoped_lock lock(mutex_);
    const auto it = clients_.find(client);
    return it == clients_.end() ? 0 : it->second.waiting;
}

}  // namespace tolvan
