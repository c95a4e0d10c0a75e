/*
 * Carries out pairing and device administration by forwarding each request to one
 * DeviceAdministration, built once in the constructor and shared by all later calls. Refusals pass
 * through inProcess and reach the caller as an APIError. Only the health answer bypasses the
 * administration and reads the device store directly.
 */
#include "TolvanDaemon/client/LocalDeviceAdminClient.h"

#include "TolvanCore/client/Health.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/devices/DeviceStore.h"

namespace tolvan {

// The device store is held twice, here for health and inside the administration, so both see the
// same devices. Shared ownership keeps the store and the administration alive as long as this
// client, and a copy of the client would share them.
LocalDeviceAdminClient::LocalDeviceAdminClient(const DaemonServices& services, SetupLinks setups)
    : devices_(services.devices),
      administration_(std::make_shared<DeviceAdministration>(services.pairing, services.devices, std::move(setups))) {}

// Needs nothing but the box's name, so it works without any pairing under way.
Health LocalDeviceAdminClient::health() { return Health::current(devices_->boxName()); }

PairingOffer LocalDeviceAdminClient::createPairing(const NewPairing& request) {
    return inProcess([&] { return administration_->createPairing(request); });
}

Pairing LocalDeviceAdminClient::pairingStatus(const std::string& pairingId, const std::string& seen,
                                              std::chrono::milliseconds wait) {
    // The caller's last seen value and its wait go on unchanged; any waiting happens on the
    // calling thread, inside this call.
    return inProcess([&] { return administration_->pairingStatus(pairingId, seen, wait); });
}

PairedDevice LocalDeviceAdminClient::approvePairing(const std::string& pairingId) {
    // Answers the paired device, whereas deny and cancel return nothing and report trouble only by
    // throwing.
    return inProcess([&] { return administration_->approve(pairingId); });
}

void LocalDeviceAdminClient::denyPairing(const std::string& pairingId) {
    inProcess([&] { administration_->deny(pairingId); });
}

void LocalDeviceAdminClient::cancelPairing(const std::string& pairingId) {
    inProcess([&] { administration_->cancel(pairingId); });
}

DeviceList LocalDeviceAdminClient::adminDevices() {
    return inProcess([&] { return administration_->devices(); });
}

PairedDevice LocalDeviceAdminClient::renameDevice(const std::string& device, const std::string& name) {
    return inProcess([&] { return administration_->rename(device, name); });
}

void LocalDeviceAdminClient::disconnectDevice(const std::string& device) {
    // Disconnecting and removing are distinct decisions of the administration; this one does not
    // call remove.
    inProcess([&] { administration_->disconnect(device); });
}

void LocalDeviceAdminClient::removeDevice(const std::string& device) {
    inProcess([&] { administration_->remove(device); });
}

}  // namespace tolvan
