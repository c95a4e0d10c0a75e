/*
 * Moves a pairing from waiting through redeemed to approved, denied or expired, each step under
 * mutex_. claim matches a presented code and marks the pairing redeemed; approve leaves a grant or
 * a refusal in its entry, which lookGrant, called again after each wake, picks up. Expiry has no
 * timer: pruneLocked runs inside the lookups and attempts, so a pairing runs out when somebody
 * next looks. Methods ending in Locked need mutex_ held; changed_ and the observers are told after
 * it is released.
 */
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
Clock::Steady::time_point plus(Clock::Steady::time_point t, std::int64_t millis) {
    return t + std::chrono::milliseconds(millis);
}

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
        // Drawn under the lock until an id is free, since emplace on a taken id would leave the
        // old entry in place and drop the new one.
        do pairing.id = randomHex(8);
        while (pendings_.contains(pairing.id));
        pendings_.emplace(pairing.id, PendingPairing{.pairing = pairing,
                                                     .autoApprove = autoApprove,
                                                     .expiresSteady = plus(clock_.steadyNow(), kLifetimeMillis)});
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
    // The map yields id order, which the stable sort keeps for pairings that expire at the same
    // time.
    std::stable_sort(out.begin(), out.end(),
                     [](const Pairing& a, const Pairing& b) { return a.expiresAt < b.expiresAt; });
    return out;
}

PairGranted PairingService::redeem(const PairRedeem& request, const std::string& peer, Timestamp now,
                                   std::stop_token stop) {
    const std::string id = claim(request, peer, now);
    // Taken after the claim, so an automatic approval there does not shorten the wait.
    const Clock::Steady::time_point deadline = redeemDeadline();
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

    // Runs once redeemLocked's lock is released, since approve takes mutex_ again. If the store
    // fails, approve has left a refusal in the pairing and the next lookGrant throws it, so the
    // exception can be dropped here.
    if (match->autoApprove) {
        try {
            approve(match->id, clock_.now());
        } catch (const std::exception&) {
            // The device then waits for a decision like any other.
        }
    }
    return match->id;
}

Clock::Steady::time_point PairingService::redeemDeadline() const { return plus(clock_.steadyNow(), kRedeemWaitMillis); }

PollLook<PairGranted> PairingService::lookGrant(const std::string& id, Clock::Steady::time_point deadline,
                                                const std::stop_token& stop) {
    // Read before the pairing is looked at: read afterwards, a change falling between the two
    // would count as already seen and the wait would sleep through it.
    const std::uint64_t seen = changed_.generation();
    {
        std::scoped_lock lock(mutex_);
        const auto it = pendings_.find(id);
        // Grant and refusal are looked for before pruning, which may drop a pairing settled over
        // two minutes ago along with the grant it still holds.
        if (it != pendings_.end() && it->second.grant) {
            // The key leaves the box once, to this request only.
            PairGranted grant = std::move(*it->second.grant);
            it->second.grant.reset();
            return {std::move(grant)};
        }
        if (it != pendings_.end() && it->second.refusal) throw *it->second.refusal;
        pruneLocked(clock_.now());
        // Looked up afresh because pruning may have erased the entry behind `it`. Pruning does not
        // expire a redeemed pairing, so another state here means it was denied, cancelled or has
        // already handed out its grant.
        const auto still = pendings_.find(id);
        if (still == pendings_.end() || !isRedeemed(still->second.pairing))
            throw DaemonError::access("pairing_denied", kNotAllowed);
        if (!stopping_ && !stop.stop_requested() && clock_.steadyNow() < deadline)
            return {std::nullopt, clock_.wakeAt(deadline), &changed_, seen};
    }
    // No decision in time (or nobody left to hear it): the pairing must not
    // be approved later for a device that no longer listens.
    deny(id, clock_.now());
    throw DaemonError::access("pairing_denied", kNotInTime);
}

// Records no miss, as no code has been compared yet. Passing is no promise: redeemLocked admits
// the peer again, because the pairing may expire or the peer be blocked in between.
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
    // Pruning comes first so that a pairing past its time does not count as waiting. With none
    // waiting, the attempt is not held against the peer, and even a blocked one gets the plain
    // no-match answer.
    pruneLocked(now);
    const bool anyWaiting = std::any_of(pendings_.begin(), pendings_.end(),
                                        [](const auto& item) { return isWaiting(item.second.pairing); });
    if (!anyWaiting) {
        throttle_.nothingWaiting(clock_.steadyNow());
        return false;
    }
    throttle_.checkAllowed(peer, clock_.steadyNow());
    return true;
}

std::optional<PairingService::RedeemMatch> PairingService::redeemLocked(Timestamp now, const std::string& peer,
                                                                        const PairRedeem& request,
                                                                        const std::string& normalizedCode,
                                                                        const std::string& name) {
    if (!admitLocked(now, peer)) return std::nullopt;

    // The secret is compared with the text exactly as presented, the code with its normalized
    // form. Text of another normalized length can match by secret only; its empty typedDigest is
    // not compared.
    const std::string presentedDigest = DeviceStore::keyHash(request.code);
    const bool typedCode = normalizedCode.size() == PairingCode::length;
    const std::string typedDigest = typedCode ? DeviceStore::keyHash(normalizedCode) : std::string();
    const Clock::Steady::time_point steady = clock_.steadyNow();
    for (auto& [id, pending] : pendings_) {
        Pairing& p = pending.pairing;
        // Checked again because the clock was read anew after pruning. The end is exclusive, as in
        // pruneLocked: with expiresSteady at 600,000 ms, 599,999 still matches and 600,000 does
        // not.
        if (!isWaiting(p) || !(pending.expiresSteady > steady)) continue;
        const bool bySecret = DeviceStore::sameDigest(presentedDigest, DeviceStore::keyHash(p.secret));
        const bool byCode = typedCode && DeviceStore::sameDigest(typedDigest, DeviceStore::keyHash(p.code));
        if (!bySecret && !byCode) continue;
        throttle_.recordMatch(peer);
        // Leaving the waiting state under the lock that covered the comparison makes the code
        // one-time: a second request with it finds this pairing no longer waiting.
        p.state = Pairing::Redeemed{name, request.kind, peer};
        pending.replaces = request.replaces;
        return RedeemMatch{id, pending.autoApprove};
    }

    // Counted after the loop, so one attempt is one miss however many pairings it was compared
    // with.
    if (throttle_.recordMiss(peer, steady)) {
        // Enough guesses in all that a code may be next: end every open invitation.
        for (auto& [id, pending] : pendings_) {
            if (isWaiting(pending.pairing)) settleLocked(pending, Pairing::Expired{}, now);
        }
    }
    return std::nullopt;
}

// Admits the device and settles the pairing in one hold of mutex_, then announces and notifies
// after releasing it. A store failure is kept in `refused` and thrown last, so the held redeem is
// woken to its refusal before the caller gets the error.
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
            // A full disk is reported to the device as it is; other failures reach it as a general
            // error, while the caller of approve gets the wrapped original.
            it->second.refusal = refused->code() == ErrorCode::DiskFull
                                     ? *refused
                                     : DaemonError::internal("the box could not store this device");
            it->second.pairing.state = Pairing::Denied{};
        }
        // The state is already set and passes through unchanged; the call is for the settled
        // times, from which pruneLocked counts how long to keep the entry.
        settleLocked(it->second, it->second.pairing.state, now);
    }
    if (!refused) devices_->announce(admission);
    markChanged();
    notifyObservers();
    if (refused) throw *refused;
    return admission.device;
}

void PairingService::deny(const std::string& id, Timestamp now) { settle(id, Pairing::Denied{}, now); }

void PairingService::cancel(const std::string& id, Timestamp now) { settle(id, Pairing::Expired{}, now); }

// A pairing that is gone or already settled returns before the notices, so denying twice wakes
// nobody and a late deny cannot undo an approval.
void PairingService::settle(const std::string& id, const Pairing::State& state, Timestamp now) {
    {
        std::scoped_lock lock(mutex_);
        const auto it = pendings_.find(id);
        if (it == pendings_.end()) return;
        Pairing& p = it->second.pairing;
        if (!isWaiting(p) && !isRedeemed(p)) return;
        settleLocked(it->second, state, now);
    }
    markChanged();
    notifyObservers();
}

std::int64_t PairingService::waitMillisOf(std::chrono::milliseconds wait) {
    // A wait of -5 becomes 0, so the first look answers; 45,000 becomes 30,000.
    return std::clamp<std::int64_t>(wait.count(), 0, kLongestPollMillis);
}

std::optional<Pairing> PairingService::pollPairing(const std::string& id, const std::optional<Pairing::State>& seen,
                                                   std::chrono::milliseconds wait, std::stop_token stop) {
    const Clock::Steady::time_point deadline = pollDeadline(wait);
    return waitForLook([&] { return lookPairing(id, seen, deadline, stop); }, stop);
}

Clock::Steady::time_point PairingService::pollDeadline(std::chrono::milliseconds wait) const {
    return plus(clock_.steadyNow(), waitMillisOf(wait));
}

PollLook<std::optional<Pairing>> PairingService::lookPairing(const std::string& id,
                                                             const std::optional<Pairing::State>& seen,
                                                             Clock::Steady::time_point deadline,
                                                             const std::stop_token& stop) {
    const std::uint64_t generation = changed_.generation();
    std::scoped_lock lock(mutex_);
    pruneLocked(clock_.now());
    const auto it = pendings_.find(id);
    if (it == pendings_.end()) return {std::optional<Pairing>()};
    const Pairing& p = it->second.pairing;
    if (!seen || p.state != *seen) return {p};
    const Clock::Steady::time_point current = clock_.steadyNow();
    // Out of time, the unchanged pairing is answered rather than an empty result, which would mean
    // that the pairing is unknown.
    if (current >= deadline || stopping_ || stop.stop_requested()) return {p};
    // Woken a little after the expiry too, when pruning has made it expired.
    const Clock::Steady::time_point expiryWake =
        std::max(plus(it->second.expiresSteady, kExpiryWakeMillis), plus(current, kExpiryWakeMillis));
    // With expiry at 1,000 and the clock at 400, expiryWake is 1,050. With the clock at 5,000, as
    // for a redeemed pairing that outlived its lifetime, it is 5,050, so the wake time does not
    // lie in the past. An earlier deadline wins.
    return {std::nullopt, clock_.wakeAt(std::min(deadline, expiryWake)), &changed_, generation};
}

void PairingService::shutdown() {
    {
        std::scoped_lock lock(mutex_);
        // Raised before the notice goes out: a look woken by it must find the flag set, or it
        // would park again.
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
        // The calls run on a copy with no lock held, so an observer may call observe or other
        // methods here without deadlock. One added meanwhile is told from the next change on.
        copy = observers_;
    }
    for (const auto& observer : copy) observer();
}

void PairingService::pruneLocked(Timestamp now) {
    const Clock::Steady::time_point steady = clock_.steadyNow();
    for (auto it = pendings_.begin(); it != pendings_.end();) {
        PendingPairing& pending = it->second;
        // Expiring and dropping take separate passes: a pairing that ran out an hour ago is
        // settled as of now and stays for another two minutes, so its poller can still learn that
        // it expired. Exactly 120,000 ms after settling it is still kept.
        if (isWaiting(pending.pairing) && pending.expiresSteady <= steady) {
            settleLocked(pending, Pairing::Expired{}, now);
        } else if (pending.settledSteady &&
                   steady - *pending.settledSteady > std::chrono::milliseconds(kKeepSettledMillis)) {
            it = pendings_.erase(it);
            continue;
        }
        ++it;
    }
}

void PairingService::settleLocked(PendingPairing& pending, Pairing::State state, Timestamp now) {
    pending.pairing.state = std::move(state);
    pending.settledAt = now;
    pending.settledSteady = clock_.steadyNow();
}

void PairingService::markChanged() { changed_.notify(); }

}  // namespace tolvan
