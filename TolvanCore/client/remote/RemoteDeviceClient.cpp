#include "TolvanCore/client/remote/RemoteDeviceClient.h"

#include <string>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"

namespace tolvan {

TOLVAN_DEVICE_WIRE(TOLVAN_WIRE_REMOTE, RemoteDeviceClient)

Pairing RemoteDeviceClient::pairingStatus(const std::string& pairingId, const std::string& seen,
                                          std::chrono::milliseconds wait) {
    const std::optional<std::chrono::milliseconds> sent = wait.count() >= 1 ? std::optional(wait) : std::nullopt;
    return box_.call(wire::pairingStatus, pairingId, seen, sent);
}

PairedDevice RemoteDeviceClient::renameDevice(const std::string& deviceId, const std::string& name) {
    return box_.call(wire::renameDevice, deviceId, DeviceRename{name});
}

PairGranted RemoteDeviceClient::pair(const PairRedeem& redeem, const std::string& url,
                                     const std::optional<std::string>& pin) {
    // Plain http has no certificate, so a pin cannot be checked there; the
    // device gets no key before the box grants one, so nothing is sent with a key.
    const bool https = RemoteUrl::parseBaseURL(url).valid && RemoteUrl::parseBaseURL(url).scheme == "https";
    RemoteConnection oneOff(url, std::nullopt, https ? pin : std::nullopt);
    // The box holds the request while the pairing waits for approval.
    const HttpResponse answer =
        oneOff.send(wire::pair.method, wire::pair.target(), encodeJson(redeem), {}, RemoteConnection::kPairTimeout);
    return oneOff.decodeAnswer<PairGranted>(answer.body, false);
}

}  // namespace tolvan
