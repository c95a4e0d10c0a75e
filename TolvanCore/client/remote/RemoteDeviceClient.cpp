#include "TolvanCore/client/remote/RemoteDeviceClient.h"

#include <string>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"

namespace tolvan {

namespace {

const std::string kPairings = "v1/admin/pairings/";
const std::string kDevices = "v1/admin/devices/";

}  // namespace

AgentNotifyResult RemoteDeviceClient::notifyAgent(const AgentNotifyRequest& request) {
    return box_.request<AgentNotifyResult>("POST", "v1/agents/notify", request);
}

PairingOffer RemoteDeviceClient::createPairing(const NewPairing& request) {
    return box_.request<PairingOffer>("POST", "v1/admin/pairings", request);
}

Pairing RemoteDeviceClient::pairingStatus(const std::string& pairingId, const std::string& seen,
                                          std::chrono::milliseconds wait) {
    const RemoteConnection::QueryItems query{
        {"seen", seen}, {"wait", wait.count() >= 1 ? std::optional(std::to_string(wait.count())) : std::nullopt}};
    return box_.request<Pairing>(
        "GET", kPairings + RemoteConnection::pathSegment(pairingId) + RemoteConnection::queryString(query));
}

void RemoteDeviceClient::cancelPairing(const std::string& pairingId) {
    box_.sendNothing("DELETE", kPairings + RemoteConnection::pathSegment(pairingId));
}

void RemoteDeviceClient::denyPairing(const std::string& pairingId) {
    box_.sendNothing("POST", kPairings + RemoteConnection::pathSegment(pairingId) + "/deny");
}

PairedDevice RemoteDeviceClient::approvePairing(const std::string& pairingId) {
    return box_.request<PairedDevice>("POST", kPairings + RemoteConnection::pathSegment(pairingId) + "/approve");
}

DeviceList RemoteDeviceClient::adminDevices() { return box_.request<DeviceList>("GET", "v1/admin/devices"); }

PairedDevice RemoteDeviceClient::renameDevice(const std::string& deviceId, const std::string& name) {
    return box_.request<PairedDevice>("PATCH", kDevices + RemoteConnection::pathSegment(deviceId), DeviceRename{name});
}

void RemoteDeviceClient::disconnectDevice(const std::string& deviceId) {
    box_.sendNothing("POST", kDevices + RemoteConnection::pathSegment(deviceId) + "/disconnect");
}

void RemoteDeviceClient::removeDevice(const std::string& deviceId) {
    box_.sendNothing("DELETE", kDevices + RemoteConnection::pathSegment(deviceId));
}

PairGranted RemoteDeviceClient::pair(const PairRedeem& redeem, const std::string& url,
                                     const std::optional<std::string>& pin) {
    // Plain http has no certificate, so a pin cannot be checked there; the
    // device gets no key before the box grants one, so nothing is sent with a key.
    const bool https =
        RemoteConnection::parseBaseURL(url).valid && RemoteConnection::parseBaseURL(url).scheme == "https";
    RemoteConnection oneOff(url, std::nullopt, https ? pin : std::nullopt);
    // The box holds the request while the pairing waits for approval.
    const HttpResponse answer = oneOff.send("POST", "v1/pair", encodeJson(redeem), {}, RemoteConnection::kPairTimeout);
    return oneOff.decodeAnswer<PairGranted>(answer.body, false);
}

PairedDevice RemoteDeviceClient::deviceSelf() { return box_.request<PairedDevice>("GET", "v1/devices/self"); }

void RemoteDeviceClient::removeDeviceSelf() { box_.sendNothing("DELETE", "v1/devices/self"); }

}  // namespace tolvan
