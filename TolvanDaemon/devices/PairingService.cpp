#include "TolvanDaemon/devices/PairingService.h"

#include <algorithm>
#include <variant>

#include <openssl/crypto.h>

#include "TolvanCore/devices/PairingCode.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/DeviceStore.h"

namespace tolvan {
namespace {

constexpr const char* kNoMatch =
    "no pairing with this code: it was used, it expired or it is mistyped. make a new one on the box";
constexpr const char* kNotAllowed = "the box did not allow this device";
constexpr const char* kNotInTime = "the box did not confirm this device in time";

Timestamp plus(Timestamp t, std::int64_t millis) { return Timestamp{t.millisSinceEpoch + millis}; }

bool isWaiting(const Pairing& p) { return std::holds_alternative<Pairing::Waiting>(p.state); }
bool isRedeemed(const Pairing& p) { return std::holds_alternative<Pairing::Redeemed>(p.state); }

}  // namespace

PairingService::PairingService(std::shared_ptr<DeviceStore> devices, const Clock& clock)
    : devices_(std::move(devices)), clock_(clock) {}

PairingService::~PairingService() { shutdown(); }

std::string PairingService::deviceName(std::string_view proposed, DeviceKind kind) {
    std::string name = DeviceStore::cleanName(proposed);
    return name.empty() ? std::string(label(kind)) : name;
}

Pairing PairingService::newPairing(const std::optional<std::string>& nameHint, bool autoApprove, Timestamp now) {
    Pairing pairing;
    pairing.code = PairingCode::generate();
    pairing.secret = randomHex(32);
    pairing.expiresAt = plus(now, kLifetimeMillis);
    if (nameHint) {
        std::string hint = DeviceStore::cleanName(*nameHint);
        if (!hint.empty()) pairing.nameHint = std::move(hint);
    }
    {
        std::scoped_lock lock(mutex_);
        pruneLocked(now);
        do pairing.id = randomHex(8);
        while (pendings_.contains(pairing.id));
        pendings_.emplace(pairing.id, PendingPairing{.pairing = pairing, .autoApprove = autoApprove});
    }
    notifyObservers();
    return pairing;
}

std::optional<Pairing> PairingService::pairing(const std::string& id, Timestamp now) {
    std::scoped_lock lock(mutex_);
    pruneLocked(now);
    const auto it = pendings_.find(id);
    if (it == pendings_.end()) return std::nullopt;
    return it->second.pairing;
}

std::vector<Pairing> PairingService::pairings(Timestamp now) {
    std::vector<Pairing> out;
    {
        std::scoped_lock lock(mutex_);
        pruneLocked(now);
        for (const auto& [id, pending] : pendings_) out.push_back(pending.pairing);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Pairing& a, const Pairing& b) { return a.expiresAt < b.expiresAt; });
    return out;
}

PairGranted PairingService::redeem(const PairRedeem& request, const std::string& peer, Timestamp now,
                                   std::stop_token stop) {
    const std::string id = claim(request, peer, now);
    const Timestamp deadline = plus(now, kRedeemWaitMillis);
    return waitForLook([&] { return lookGrant(id, deadline, stop); }, stop);
}

std::string PairingService::claim(const PairRedeem& request, const std::string& peer, Timestamp now) {
    const std::string normalized = PairingCode::normalize(request.code);
    const std::string name = deviceName(request.name, request.kind);

    std::optional<RedeemMatch> match;
    {
        std::scoped_lock lock(mutex_);
        match = redeemLocked(now, peer, request, normalized, name);  // a blocked address throws
    }
    if (!match) {
        notifyObservers();
        throw DaemonError::access("pairing_invalid", kNoMatch);
    }
    markChanged();
    notifyObservers();

    if (match->autoApprove) {
        try {
            approve(match->id, clock_.now());
        } catch (const std::exception&) {
            // The device then waits for a decision like any other.
        }
    }
    return match->id;
}

PollLook<PairGranted> PairingService::lookGrant(const std::string& id, Timestamp deadline,
                                                const std::stop_token& stop) {
    const std::uint64_t seen = changed_.generation();
    {
        std::scoped_lock lock(mutex_);
        const auto it = pendings_.find(id);
        if (it != pendings_.end() && it->second.grant) {
            // The key leaves the box once, to this request only.
            PairGranted grant = std::move(*it->second.grant);
            it->second.grant.reset();
            return {std::move(grant)};
        }
        if (it != pendings_.end() && it->second.refusal) throw *it->second.refusal;
        pruneLocked(clock_.now());
        const auto still = pendings_.find(id);
        if (still == pendings_.end() || !isRedeemed(still->second.pairing))
            throw DaemonError::access("pairing_denied", kNotAllowed);
        if (!stopping_ && !stop.stop_requested() && clock_.now() < deadline)
            return {std::nullopt, steadyAt(deadline), &changed_, seen};
    }
    // No decision in time (or nobody left to hear it): the pairing must not
    // be approved later for a device that no longer listens.
    deny(id, clock_.now());
    throw DaemonError::access("pairing_denied", kNotInTime);
}

void PairingService::checkRedeemable(const std::string& peer, Timestamp now) {
    bool admitted = false;
    {
        std::scoped_lock lock(mutex_);
        admitted = admitLocked(now, peer);  // a blocked address throws
    }
    if (admitted) return;
    notifyObservers();
    throw DaemonError::access("pairing_invalid", kNoMatch);
}

bool PairingService::admitLocked(Timestamp now, const std::string& peer) {
    pruneLocked(now);
    const bool anyWaiting = std::any_of(pendings_.begin(), pendings_.end(),
                                        [](const auto& item) { return isWaiting(item.second.pairing); });
    if (!anyWaiting) {
        throttle_.nothingWaiting(now);
        return false;
    }
    throttle_.checkAllowed(peer, now);
    return true;
}

std::optional<PairingService::RedeemMatch> PairingService::redeemLocked(Timestamp now, const std::string& peer,
                                                                        const PairRedeem& request,
                                                                        const std::string& normalizedCode,
                                                                        const std::string& name) {
    if (!admitLocked(now, peer)) return std::nullopt;

    const std::string presentedDigest = DeviceStore::keyHash(request.code);
    const bool typedCode = normalizedCode.size() == PairingCode::length;
    const std::string typedDigest = typedCode ? DeviceStore::keyHash(normalizedCode) : std::string();
    for (auto& [id, pending] : pendings_) {
        Pairing& p = pending.pairing;
        if (!isWaiting(p) || !(p.expiresAt > now)) continue;
        const bool bySecret = DeviceStore::sameDigest(presentedDigest, DeviceStore::keyHash(p.secret));
        const bool byCode = typedCode && DeviceStore::sameDigest(typedDigest, DeviceStore::keyHash(p.code));
        if (!bySecret && !byCode) continue;
        throttle_.recordMatch(peer);
        p.state = Pairing::Redeemed{name, request.kind, peer};
        pending.replaces = request.replaces;
        return RedeemMatch{id, pending.autoApprove};
    }

    if (throttle_.recordMiss(peer, now)) {
        // Enough guesses in all that a code may be next: end every open invitation.
        for (auto& [id, pending] : pendings_) {
            if (!isWaiting(pending.pairing)) continue;
            pending.pairing.state = Pairing::Expired{};
            pending.settledAt = now;
        }
    }
    return std::nullopt;
}

PairedDevice PairingService::approve(const std::string& id, Timestamp now) {
    DeviceStore::Admission admission;
    std::optional<DaemonError> refused;
    {
        std::scoped_lock lock(mutex_);
        const auto it = pendings_.find(id);
        if (it == pendings_.end() || !isRedeemed(it->second.pairing))
            throw DaemonError::invalid("no device waits for this pairing");
        const auto redeemed = std::get<Pairing::Redeemed>(it->second.pairing.state);
        // Under this lock so a second approval finds the pairing settled.
        try {
            admission = devices_->admit(redeemed.name, redeemed.kind, redeemed.address, it->second.replaces, now);
            it->second.grant = PairGranted{admission.device.id, admission.key, redeemed.name, devices_->boxName()};
            it->second.pairing.state = Pairing::Approved{admission.device.id, redeemed.name};
        } catch (...) {
            // The device could not be stored (a full disk): the waiting
            // device hears why at once rather than at its deadline, and the
            // pairing is over, since that device no longer listens.
            refused = DaemonError::wrapping(std::current_exception());
            it->second.refusal = refused->code() == ErrorCode::DiskFull
                                     ? *refused
                                     : DaemonError::internal("the box could not store this device");
            it->second.pairing.state = Pairing::Denied{};
        }
        it->second.settledAt = now;
    }
    if (!refused) devices_->announce(admission);
    markChanged();
    notifyObservers();
    if (refused) throw *refused;
    return admission.device;
}

void PairingService::deny(const std::string& id, Timestamp now) { settle(id, Pairing::Denied{}, now); }

void PairingService::cancel(const std::string& id, Timestamp now) { settle(id, Pairing::Expired{}, now); }

void PairingService::settle(const std::string& id, const Pairing::State& state, Timestamp now) {
    {
        std::scoped_lock lock(mutex_);
        const auto it = pendings_.find(id);
        if (it == pendings_.end()) return;
        Pairing& p = it->second.pairing;
        if (!isWaiting(p) && !isRedeemed(p)) return;
        p.state = state;
        it->second.settledAt = now;
    }
    markChanged();
    notifyObservers();
}

std::int64_t PairingService::waitMillisOf(std::chrono::milliseconds wait) {
    return std::clamp<std::int64_t>(wait.count(), 0, kLongestPollMillis);
}

std::optional<Pairing> PairingService::pollPairing(const std::string& id, const std::optional<Pairing::State>& seen,
                                                   std::chrono::milliseconds wait, Timestamp now,
                                                   std::stop_token stop) {
    const Timestamp deadline = plus(now, waitMillisOf(wait));
    return waitForLook([&] { return lookPairing(id, seen, deadline, stop); }, stop);
}

PollLook<std::optional<Pairing>> PairingService::lookPairing(const std::string& id,
                                                             const std::optional<Pairing::State>& seen,
                                                             Timestamp deadline, const std::stop_token& stop) {
    const std::uint64_t generation = changed_.generation();
    std::scoped_lock lock(mutex_);
    const Timestamp current = clock_.now();
    pruneLocked(current);
    const auto it = pendings_.find(id);
    if (it == pendings_.end()) return {std::optional<Pairing>()};
    const Pairing& p = it->second.pairing;
    if (!seen || p.state != *seen) return {p};
    if (current >= deadline || stopping_ || stop.stop_requested()) return {p};
    // Woken a little after the expiry too, when pruning has made it expired.
    const Timestamp expiryWake = std::max(plus(p.expiresAt, kExpiryWakeMillis), plus(current, kExpiryWakeMillis));
    return {std::nullopt, steadyAt(std::min(deadline, expiryWake)), &changed_, generation};
}

void PairingService::shutdown() {
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify();
}

void PairingService::observe(std::function<void()> observer) {
    std::scoped_lock lock(observersMutex_);
    observers_.push_back(std::move(observer));
}

void PairingService::notifyObservers() {
    std::vector<std::function<void()>> copy;
    {
        std::scoped_lock lock(observersMutex_);
        copy = observers_;
    }
    for (const auto& observer : copy) observer();
}

void PairingService::pruneLocked(Timestamp now) {
    for (auto it = pendings_.begin(); it != pendings_.end();) {
        PendingPairing& pending = it->second;
        if (isWaiting(pending.pairing) && pending.pairing.expiresAt <= now) {
            pending.pairing.state = Pairing::Expired{};
            pending.settledAt = now;
        } else if (pending.settledAt &&
                   now.millisSinceEpoch - pending.settledAt->millisSinceEpoch > kKeepSettledMillis) {
            it = pendings_.erase(it);
            continue;
        }
        ++it;
    }
}

std::chrono::steady_clock::time_point PairingService::steadyAt(Timestamp at) const {
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(std::max<std::int64_t>(0, at.millisSinceEpoch - clock_.now().millisSinceEpoch));
}

void PairingService::markChanged() { changed_.notify(); }

}  // namespace tolvan
