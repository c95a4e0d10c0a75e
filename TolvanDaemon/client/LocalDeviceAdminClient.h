#pragma once
// Pairing and device administration carried out in the same process, for a
// program that runs the box itself: the same decisions as the admin socket's
// routes (both go through DeviceAdministration), with no HTTP, acting as the
// box's own user. A refusal is the APIError the route would answer, so a
// caller cannot tell it from RemoteDeviceAdminClient over the admin socket.
//
// Thread rule: any thread; calls may overlap. It keeps no state of its own.

#include <memory>

#include "TolvanDaemon/cli/DeviceAdminClient.h"
#include "TolvanDaemon/devices/DeviceAdministration.h"

namespace tolvan {

class DaemonServices;

class LocalDeviceAdminClient final : public DeviceAdminClient {
public:
    // `setups` gives the setup links of the box's running listener, as the
    // daemon's do for its admin routes.
    LocalDeviceAdminClient(const DaemonServices& services, SetupLinks setups);

    Health health() override;
    PairingOffer createPairing(const NewPairing& request) override;
    Pairing pairingStatus(const std::string& pairingId, const std::string& seen,
                          std::chrono::milliseconds wait) override;
    PairedDevice approvePairing(const std::string& pairingId) override;
    void denyPairing(const std::string& pairingId) override;
    void cancelPairing(const std::string& pairingId) override;
    DeviceList adminDevices() override;
    PairedDevice renameDevice(const std::string& device, const std::string& name) override;
    void disconnectDevice(const std::string& device) override;
    void removeDevice(const std::string& device) override;

private:
    std::shared_ptr<DeviceStore> devices_;
    std::shared_ptr<DeviceAdministration> administration_;
};

}  // namespace tolvan
