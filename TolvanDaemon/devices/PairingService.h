#pragma once
// Pairing a new device with the box: the administrator opens a short-lived
// pairing with a one-time code and secret, a device presents one of them
// (wrong codes throttled per address and in all), the administrator approves
// or denies, and on approval the device store issues the device's id and key,
// which the device's held request receives exactly once. Nothing here is
// stored: a restart of the box ends every open pairing.
//
// Thread rule: every method may be called from any thread. One mutex guards
// the open pairings and is never held while waiting; redeems and long polls
// wait for the change notice with a deadline (over HTTP one look at a time,
// holding no thread) and end at once on shutdown() or when their stop token
// fires. Approval holds this mutex while the device
// store takes its own (never the other way round), so two approvals of one
// pairing cannot both admit a device. Observers are told outside the lock.
// Codes, secrets and keys are never written to a log.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/devices/DeviceKind.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/PairingThrottle.h"
#include "TolvanDaemon/util/LongPoll.h"

namespace tolvan {

class DeviceStore;

class PairingService {
public:
    static constexpr std::int64_t kLifetimeMillis = 600'000;
    static constexpr std::int64_t kRedeemWaitMillis = 60'000;
    static constexpr std::int64_t kLongestPollMillis = 30'000;
    static constexpr std::int64_t kKeepSettledMillis = 120'000;
    // A long poll wakes this long after a pairing's expiry, so that pruning
    // has turned it into expired by then.
    static constexpr std::int64_t kExpiryWakeMillis = 50;

    // One open pairing as the service keeps it.
    struct PendingPairing {
        Pairing pairing;
        std::optional<PairGranted> grant;     // set on approval, taken by the held redeem
        std::optional<DaemonError> refusal;   // an approval that could not be stored, told to the held redeem
        std::optional<std::string> replaces;  // device id the redeeming device asked to replace
        std::optional<Timestamp> settledAt;   // when it became approved, denied or expired
        bool autoApprove = false;
        // When it expires and when it settled on the clock's steady side: the
        // expiry and the time a settled pairing is kept count there, so a
        // stepped wall clock neither ends a pairing at once nor keeps it a day.
        Clock::Steady::time_point expiresSteady{};
        std::optional<Clock::Steady::time_point> settledSteady;
    };

    // `clock` gives the current time of the waits, whose deadlines, expiries
    // and windows count on its steady side; it must outlive the service.
    PairingService(std::shared_ptr<DeviceStore> devices, const Clock& clock);
    ~PairingService();

    PairingService(const PairingService&) = delete;
    PairingService& operator=(const PairingService&) = delete;

    // Opens a pairing in state waiting, valid for ten minutes. A hint that
    // cleans to nothing means no hint.
    Pairing newPairing(const std::optional<std::string>& nameHint, bool autoApprove, Timestamp now);
    std::optional<Pairing> pairing(const std::string& id, Timestamp now);
    // Every pairing still known, earliest expiresAt first.
    std::vector<Pairing> pairings(Timestamp now);

    // A device presents a code or a setup secret from `peer` (its IP address
    // text, "unknown" when it has none). Waits up to 60 seconds after `now`
    // for the administrator's decision and answers the grant. Throws
    // DaemonError access "pairing_invalid" (no match, blocked address) or
    // "pairing_denied" (denied, cancelled, gone, or no decision in time; a
    // stop or shutdown counts as no decision), or the error of an approval
    // that could not be stored (diskFull).
    PairGranted redeem(const PairRedeem& request, const std::string& peer, Timestamp now, std::stop_token stop = {});
    // The same in two steps, for a caller that waits without a thread:
    // presents the code (throwing as redeem does) and answers the id of the
    // pairing now redeemed; then one look of the wait for the decision,
    // whose wait ends at `deadline` on the clock (kRedeemWaitMillis after
    // the claim, on the clock's steady side: redeemDeadline()). A look past
    // the deadline, after a stop or a shutdown denies the pairing and throws
    // "pairing_denied".
    std::string claim(const PairRedeem& request, const std::string& peer, Timestamp now);
    Clock::Steady::time_point redeemDeadline() const;
    PollLook<PairGranted> lookGrant(const std::string& id, Clock::Steady::time_point deadline,
                                    const std::stop_token& stop);
    // The checks of redeem that need no request: a pairing must be waiting
    // and `peer` must not be blocked. Throws as redeem does, so a caller can
    // refuse a request before it reads its body.
    void checkRedeemable(const std::string& peer, Timestamp now);

    // Issues the device of a redeemed pairing. Throws DaemonError invalid "no
    // device waits for this pairing", or the device file's write error
    // (diskFull on a full disk): the waiting device's redeem then ends at once
    // with that error too, and the pairing is denied.
    PairedDevice approve(const std::string& id, Timestamp now);
    // Settle a waiting or redeemed pairing as denied / expired; anything else
    // (unknown, already settled) is left alone without an error.
    void deny(const std::string& id, Timestamp now);
    void cancel(const std::string& id, Timestamp now);

    // The long poll: answers at once without `seen` or when the state differs
    // from it, otherwise when it changes, when the pairing expires, or when
    // `wait` (at most 30 seconds) has passed on the clock's steady side.
    // Nothing for an unknown pairing.
    std::optional<Pairing> pollPairing(const std::string& id, const std::optional<Pairing::State>& seen,
                                       std::chrono::milliseconds wait, std::stop_token stop = {});
    // One look of that poll, whose wait ends at `deadline` on the clock's
    // steady side (pollDeadline()).
    PollLook<std::optional<Pairing>> lookPairing(const std::string& id, const std::optional<Pairing::State>& seen,
                                                 Clock::Steady::time_point deadline, const std::stop_token& stop);
    Clock::Steady::time_point pollDeadline(std::chrono::milliseconds wait) const;
    // The wait a poll may ask for, from 0 to kLongestPollMillis.
    static std::int64_t waitMillisOf(std::chrono::milliseconds wait);

    // Ends every parked wait at once and keeps new ones from parking.
    void shutdown();

    // Observers are told, without detail, after a change; never removed.
    void observe(std::function<void()> observer);

    // The clock the waits run on; callers take "now" from it too.
    const Clock& clock() const { return clock_; }

    // The name a redeeming device gets: its proposal cleaned, else its kind's label.
    static std::string deviceName(std::string_view proposed, DeviceKind kind);

private:
    struct RedeemMatch {
        std::string id;
        bool autoApprove = false;
    };

    // False when no pairing waits; throws for a blocked peer.
    bool admitLocked(Timestamp now, const std::string& peer);
    std::optional<RedeemMatch> redeemLocked(Timestamp now, const std::string& peer, const PairRedeem& request,
                                            const std::string& normalizedCode, const std::string& name);
    // Expires and drops pairings by the clock's steady side; `now` is the
    // wall time written as their settledAt.
    void pruneLocked(Timestamp now);
    void settleLocked(PendingPairing& pending, Pairing::State state, Timestamp now);
    void settle(const std::string& id, const Pairing::State& state, Timestamp now);
    void markChanged();
    void notifyObservers();

    const std::shared_ptr<DeviceStore> devices_;
    const Clock& clock_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, PendingPairing> pendings_;
    PairingThrottle throttle_;
    bool stopping_ = false;

    // Raised after each change of a pairing and on shutdown: what redeems
    // and polls wait for.
    ChangeNotice changed_;

    std::mutex observersMutex_;
    // guarded by observersMutex_
    std::vector<std::function<void()>> observers_;
};

}  // namespace tolvan
