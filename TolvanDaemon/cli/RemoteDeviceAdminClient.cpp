/*
 * Forwards the device commands' administration calls one to one to the wrapped link, keeping no
 * state of its own and catching nothing, so an error thrown by the link reaches the calling
 * command unchanged.
 */
#include "TolvanDaemon/cli/RemoteDeviceAdminClient.h"

#include "TolvanCore/client/Health.h"
#include "TolvanCore/client/remote/RemoteDeviceLink.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"

namespace tolvan {

// The one call that goes by another name on the link.
Health RemoteDeviceAdminClient::health() { return client_.fetchHealth(); }

PairingOffer RemoteDeviceAdminClient::createPairing(const NewPairing& request) {
    return client_.createPairing(request);
}

// `seen` and `wait` go on as given. No retry or time limit is added here, so how long the call may
// block is decided by the link alone.
Pairing RemoteDeviceAdminClient::pairingStatus(const std::string& pairingId, const std::string& seen,
                                               std::chrono::milliseconds wait) {
    return client_.pairingStatus(pairingId, seen, wait);
}

PairedDevice RemoteDeviceAdminClient::approvePairing(const std::string& pairingId) {
    return client_.approvePairing(pairingId);
}

void RemoteDeviceAdminClient::denyPairing(const std::string& pairingId) { client_.denyPairing(pairingId); }

void RemoteDeviceAdminClient::cancelPairing(const std::string& pairingId) { client_.cancelPairing(pairingId); }

DeviceList RemoteDeviceAdminClient::adminDevices() { return client_.adminDevices(); }

PairedDevice RemoteDeviceAdminClient::renameDevice(const std::string& device, const std::string& name) {
    return client_.renameDevice(device, name);
}

void RemoteDeviceAdminClient::disconnectDevice(const std::string& device) { client_.disconnectDevice(device); }

void RemoteDeviceAdminClient::removeDevice(const std::string& device) { client_.removeDevice(device); }

}  // namespace tolvan
