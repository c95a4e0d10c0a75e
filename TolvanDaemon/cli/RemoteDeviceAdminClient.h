#pragma once
// The device command line's calls carried by a RemoteDeviceLink, normally one
// on the box's admin socket. Thread rule: that of the link it wraps.

#include "TolvanDaemon/cli/DeviceAdminClient.h"

namespace tolvan {

class RemoteDeviceLink;

class RemoteDeviceAdminClient final : public DeviceAdminClient {
public:
    // `client` must outlive this adapter.
    explicit RemoteDeviceAdminClient(RemoteDeviceLink& client) : client_(client) {}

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
    RemoteDeviceLink& client_;
};

}  // namespace tolvan
