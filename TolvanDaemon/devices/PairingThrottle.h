#pragma once
// Counts wrong pairing codes, per peer address and in all, so that codes
// cannot be guessed: the fifth miss from one address blocks it for ten
// minutes, and the hundredth miss in all tells the caller to expire every
// waiting pairing. Counts of an address clear on a match from it, when its
// block runs out, or when an attempt finds no pairing waiting. Blocks count
// on the steady clock, so stepping the wall clock neither lifts one nor
// makes it last a day.
//
// Thread rule: not synchronised; it lives in the device store's state and is
// used under the store's lock.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "TolvanCore/io/Clock.h"

namespace tolvan {

class PairingThrottle {
public:
    using Instant = Clock::Steady::time_point;

    static constexpr int kMissesBeforeBlock = 5;
    static constexpr std::int64_t kBlockMillis = 600'000;
    static constexpr int kMissesBeforeExpiringAll = 100;

    // An attempt while no pairing waits: the total starts again and only
    // addresses still blocked at `now` are remembered. Such an attempt is not
    // counted.
    void nothingWaiting(Instant now);

    // Throws DaemonError access "pairing_invalid" while `peer` is blocked;
    // a block that has run out is dropped, so the address starts again.
    void checkAllowed(const std::string& peer, Instant now);

    // Counts a wrong code from `peer`. True when the total just reached the
    // limit: the caller expires every waiting pairing (the total restarts).
    bool recordMiss(const std::string& peer, Instant now);

    // A right code from `peer` clears its count.
    void recordMatch(const std::string& peer);

    int misses(const std::string& peer) const;
    std::optional<Instant> blockedUntil(const std::string& peer) const;
    int missesInAll() const { return missesInAll_; }

private:
    struct Entry {
        int count = 0;
        std::optional<Instant> blockedUntil;
    };
    std::map<std::string, Entry> byPeer_;
    int missesInAll_ = 0;
};

}  // namespace tolvan
