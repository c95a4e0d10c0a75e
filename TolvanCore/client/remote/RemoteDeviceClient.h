#pragma once
// The remote client of the agent notice, the administration of pairings and devices (answered
// only on the box's admin socket), and a device's own pairing calls: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include <optional>
#include <string>

#include "TolvanCore/client/wire/DeviceWire.h"

namespace tolvan {

class RemoteConnection;

class RemoteDeviceClient {
public:
    explicit RemoteDeviceClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_DEVICE_WIRE(TOLVAN_WIRE_MEMBER, _)

    // The device side of pairing: presents the code to the box at `url`
    // (pinned with `pin` when the url is https) and returns its grant.
    static PairGranted pair(const PairRedeem& redeem, const std::string& url, const std::optional<std::string>& pin);

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
