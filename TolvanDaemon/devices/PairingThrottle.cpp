/*
 * Keeps a count per address and one total, with the time passed in by the caller. checkAllowed
 * belongs before recordMiss: it throws during a block and drops an entry whose block has run out,
 * while recordMiss only counts.
 */
#include "TolvanDaemon/devices/PairingThrottle.h"

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {

void PairingThrottle::nothingWaiting(Instant now) {
    missesInAll_ = 0;
    // Addresses with a few misses but no block are forgotten too.
    std::erase_if(byPeer_, [&](const auto& item) {
        const auto& until = item.second.blockedUntil;
        return !until || *until <= now;
    });
}

void PairingThrottle::checkAllowed(const std::string& peer, Instant now) {
    const auto it = byPeer_.find(peer);
    if (it == byPeer_.end() || !it->second.blockedUntil) return;
    if (*it->second.blockedUntil > now)
        throw DaemonError::access("pairing_invalid",
                                  "too many wrong codes from this address: try again in a few minutes");
    byPeer_.erase(it);
}

bool PairingThrottle::recordMiss(const std::string& peer, Instant now) {
    Entry& entry = byPeer_[peer];
    ++entry.count;
    // Set once, at the fifth miss; further misses do not push the end of the block back.
    if (entry.count >= kMissesBeforeBlock && !entry.blockedUntil)
        entry.blockedUntil = now + std::chrono::milliseconds(kBlockMillis);
    if (++missesInAll_ >= kMissesBeforeExpiringAll) {
        missesInAll_ = 0;
        return true;
    }
    return false;
}

void PairingThrottle::recordMatch(const std::string& peer) { byPeer_.erase(peer); }

int PairingThrottle::misses(const std::string& peer) const {
    const auto it = byPeer_.find(peer);
    return it == byPeer_.end() ? 0 : it->second.count;
}

std::optional<PairingThrottle::Instant> PairingThrottle::blockedUntil(const std::string& peer) const {
    const auto it = byPeer_.find(peer);
    return it == byPeer_.end() ? std::nullopt : it->second.blockedUntil;
}

}  // namespace tolvan
