#pragma once
// The remote client of the agent notice, the administration of pairings and devices (answered
// only on the box's admin socket), and a device's own pairing calls: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include <chrono>
#include <optional>
#include <string>

namespace tolvan {

class RemoteConnection;
struct AgentNotifyRequest;
struct AgentNotifyResult;
struct NewPairing;
struct PairingOffer;
struct Pairing;
struct PairedDevice;
struct DeviceList;
struct PairRedeem;
struct PairGranted;

class RemoteDeviceClient {
public:
    explicit RemoteDeviceClient(RemoteConnection& box) : box_(box) {}

    AgentNotifyResult notifyAgent(const AgentNotifyRequest& request);
    PairingOffer createPairing(const NewPairing& request);
    // Long poll: answers when the pairing's state is no longer `seen`, or
    // when `wait` passed (the box caps it at 30 s).
    Pairing pairingStatus(const std::string& pairingId, const std::string& seen, std::chrono::milliseconds wait);
    void cancelPairing(const std::string& pairingId);
    void denyPairing(const std::string& pairingId);
    PairedDevice approvePairing(const std::string& pairingId);
    DeviceList adminDevices();
    PairedDevice renameDevice(const std::string& deviceId, const std::string& name);
    void disconnectDevice(const std::string& deviceId);
    void removeDevice(const std::string& deviceId);
    // The device side of pairing: presents the code to the box at `url`
    // (pinned with `pin` when the url is https) and returns its grant.
    static PairGranted pair(const PairRedeem& redeem, const std::string& url, const std::optional<std::string>& pin);
    PairedDevice deviceSelf();
    void removeDeviceSelf();

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
