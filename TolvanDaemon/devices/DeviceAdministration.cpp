/*
 * Carries out the box user's requests by calling the pairing service and the device store. The
 * long poll is split in two: beginPairingStatus fixes the state to wait past and the deadline, and
 * lookPairingStatus takes one look. pairingStatus joins them for a caller that can block. Calls
 * that name a device first resolve the text to an id.
 */
#include "TolvanDaemon/devices/DeviceAdministration.h"

#include <variant>

#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/devices/PairingService.h"

namespace tolvan {

DeviceAdministration::DeviceAdministration(std::shared_ptr<PairingService> pairing,
                                           std::shared_ptr<DeviceStore> devices, SetupLinks setups)
    : pairing_(std::move(pairing)), devices_(std::move(devices)), setups_(std::move(setups)) {}

PairingOffer DeviceAdministration::createPairing(const NewPairing& request) {
    Pairing pairing = pairing_->newPairing(request.nameHint, /*autoApprove=*/false, pairing_->clock().now());
    // Built before the pairing is moved into the offer, since the links need its secret. Without a
    // link function the offer has none.
    std::vector<BoxSetup> links = setups_ ? setups_(pairing.secret) : std::vector<BoxSetup>{};
    return PairingOffer{std::move(pairing), std::move(links), devices_->boxName()};
}

Pairing DeviceAdministration::pairingStatus(const std::string& id, const std::optional<std::string>& seen,
                                            std::chrono::milliseconds wait, std::stop_token stop) {
    // Fixed once for all looks, so the deadline does not move with each one.
    const StatusWait status = beginPairingStatus(id, seen, wait);
    return waitForLook([&] { return lookPairingStatus(status, stop); }, stop);
}

DeviceAdministration::StatusWait DeviceAdministration::beginPairingStatus(const std::string& id,
                                                                          const std::optional<std::string>& seen,
                                                                          std::chrono::milliseconds wait) {
    const Timestamp now = pairing_->clock().now();
    // Looked up even when there is no wait, so an unknown id fails at the start.
    const std::optional<Pairing> current = pairing_->pairing(id, now);
    if (!current) throw DaemonError::notFound("no pairing " + echoed(id));

    // "redeemed" stands for the very device the pairing holds now, so a poll
    // wakes when another device's redeem would be shown instead.
    StatusWait status{id, std::nullopt, pairing_->pollDeadline(wait)};
    // Leaves `seen` empty, which makes the first look answer whatever the caller has seen.
    if (wait.count() <= 0) return status;
    if (seen == "waiting") {
        status.seen = Pairing::Waiting{};
    } else if (seen == "redeemed" && std::holds_alternative<Pairing::Redeemed>(current->state)) {
        status.seen = current->state;
    }
    return status;
}

PollLook<Pairing> DeviceAdministration::lookPairingStatus(const StatusWait& wait, const std::stop_token& stop) {
    PollLook<std::optional<Pairing>> look = pairing_->lookPairing(wait.id, wait.seen, wait.deadline, stop);
    // The outer optional is empty while there is nothing to answer yet; the caller then gets what
    // it needs to wait for the next look. An answer holding an empty inner optional means the
    // pairing has gone.
    if (!look.answer) return {std::nullopt, look.until, look.notice, look.seen, std::move(look.owner)};
    if (!*look.answer) throw DaemonError::notFound("no pairing " + echoed(wait.id));
    return {std::move(**look.answer)};
}

PairedDevice DeviceAdministration::approve(const std::string& id) {
    return pairing_->approve(id, pairing_->clock().now());
}

void DeviceAdministration::deny(const std::string& id) { pairing_->deny(id, pairing_->clock().now()); }

void DeviceAdministration::cancel(const std::string& id) { pairing_->cancel(id, pairing_->clock().now()); }

DeviceList DeviceAdministration::devices() const { return DeviceList{devices_->devices()}; }

PairedDevice DeviceAdministration::rename(const std::string& device, const std::string& name) {
    // Resolving and renaming lock the store separately. A device removed in between makes the
    // rename throw notFound.
    return devices_->rename(devices_->resolve(device).id, name);
}

void DeviceAdministration::disconnect(const std::string& device) { devices_->disconnect(devices_->resolve(device).id); }

void DeviceAdministration::remove(const std::string& device) {
    devices_->remove(devices_->resolve(device).id, pairing_->clock().now());
}

}  // namespace tolvan
