#pragma once
// Counts wrong pairing codes, per peer address and in all, so that codes
// cannot be guessed: the fifth miss from one address blocks it for ten
// minutes, and the hundredth miss in all tells the caller to expire every
// waiting pairing. Counts of an address clear on a match from it, when its
// block runs out, or when an attempt finds no pairing waiting.
//
// Thread rule: not synchronised; it lives in the device store's state and is
// used under the store's lock.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

class PairingThrottle {
public:
    static constexpr int kMissesBeforeBlock = 5;
    static constexpr std::int64_t kBlockMillis = 600'000;
    static constexpr int kMissesBeforeExpiringAll = 100;

    // An attempt while no pairing waits: the total starts again and only
    // addresses still blocked at `now` are remembered. Such an attempt is not
    // counted.
    void nothingWaiting(Timestamp now);

    // Throws DaemonError access "pairing_invalid" while `peer` is blocked;
    // a block that has run out is dropped, so the address starts again.
    void checkAllowed(const std::string& peer, Timestamp now);

    // Counts a wrong code from `peer`. True when the total just reached the
    // limit: the caller expires every waiting pairing (the total restarts).
    bool recordMiss(const std::string& peer, Timestamp now);

    // A right code from `peer` clears its count.
    void recordMatch(const std::string& peer);

    int misses(const std::string& peer) const;
    std::optional<Timestamp> blockedUntil(const std::string& peer) const;
    int missesInAll() const { return missesInAll_; }

private:
    struct Entry {
        int count = 0;
        std::optional<Timestamp> blockedUntil;
    };
    std::map<std::string, Entry> byPeer_;
    int missesInAll_ = 0;
};

}  // namespace tolvan
