#include "TolvanDaemon/client/LocalDeviceAdminClient.h"

#include "TolvanCore/records/Health.h"
#include "TolvanCore/records/PairedDevice.h"
#include "TolvanCore/records/Pairing.h"
#include "TolvanCore/records/PairingMessages.h"
#include "TolvanCore/records/PairingOffer.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/services/DaemonServices.h"
#include "TolvanDaemon/stores/DeviceStore.h"

namespace tolvan {

LocalDeviceAdminClient::LocalDeviceAdminClient(const DaemonServices& services, SetupLinks setups)
    : devices_(services.devices),
      administration_(std::make_shared<DeviceAdministration>(services.pairing, services.devices, std::move(setups))) {}

Health LocalDeviceAdminClient::health() { return Health::current(devices_->boxName()); }

PairingOffer LocalDeviceAdminClient::createPairing(const NewPairing& request) {
    return inProcess([&] { return administration_->createPairing(request); });
}

Pairing LocalDeviceAdminClient::pairingStatus(const std::string& pairingId, const std::string& seen,
                                              std::chrono::milliseconds wait) {
    return inProcess([&] { return administration_->pairingStatus(pairingId, seen, wait); });
}

PairedDevice LocalDeviceAdminClient::approvePairing(const std::string& pairingId) {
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
    inProcess([&] { administration_->disconnect(device); });
}

void LocalDeviceAdminClient::removeDevice(const std::string& device) {
    inProcess([&] { administration_->remove(device); });
}

}  // namespace tolvan
