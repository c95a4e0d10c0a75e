// RemoteClient's calls outside the client family: the agent notice, the
// administration of pairings and devices, and a device's own pairing calls.

#include <string>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"

namespace tolvan {
namespace {

const std::string kPairings = "v1/admin/pairings/";
const std::string kDevices = "v1/admin/devices/";

}  // namespace

AgentNotifyResult RemoteClient::notifyAgent(const AgentNotifyRequest& request) {
    return this->request<AgentNotifyResult>("POST", "v1/agents/notify", request);
}

PairingOffer RemoteClient::createPairing(const NewPairing& request) {
    return this->request<PairingOffer>("POST", "v1/admin/pairings", request);
}

Pairing RemoteClient::pairingStatus(const std::string& pairingId, const std::string& seen,
                                    std::chrono::milliseconds wait) {
    const QueryItems query{{"seen", seen},
                           {"wait", wait.count() >= 1 ? std::optional(std::to_string(wait.count())) : std::nullopt}};
    return request<Pairing>("GET", kPairings + pathSegment(pairingId) + queryString(query));
}

void RemoteClient::cancelPairing(const std::string& pairingId) {
    sendNothing("DELETE", kPairings + pathSegment(pairingId));
}

void RemoteClient::denyPairing(const std::string& pairingId) {
    sendNothing("POST", kPairings + pathSegment(pairingId) + "/deny");
}

PairedDevice RemoteClient::approvePairing(const std::string& pairingId) {
    return request<PairedDevice>("POST", kPairings + pathSegment(pairingId) + "/approve");
}

DeviceList RemoteClient::adminDevices() { return request<DeviceList>("GET", "v1/admin/devices"); }

PairedDevice RemoteClient::renameDevice(const std::string& deviceId, const std::string& name) {
    return request<PairedDevice>("PATCH", kDevices + pathSegment(deviceId), DeviceRename{name});
}

void RemoteClient::disconnectDevice(const std::string& deviceId) {
    sendNothing("POST", kDevices + pathSegment(deviceId) + "/disconnect");
}

void RemoteClient::removeDevice(const std::string& deviceId) { sendNothing("DELETE", kDevices + pathSegment(deviceId)); }

PairGranted RemoteClient::pair(const PairRedeem& redeem, const std::string& url,
                               const std::optional<std::string>& pin) {
    // Plain http has no certificate, so a pin cannot be checked there; the
    // device gets no key before the box grants one, so nothing is sent with a key.
    const bool https = parseBaseURL(url).valid && parseBaseURL(url).scheme == "https";
    RemoteClient oneOff(url, std::nullopt, https ? pin : std::nullopt);
    // The box holds the request while the pairing waits for approval.
    const HttpResponse answer = oneOff.send("POST", "v1/pair", encodeJson(redeem), {}, kPairTimeout);
    return oneOff.decodeAnswer<PairGranted>(answer.body, false);
}

PairedDevice RemoteClient::deviceSelf() { return request<PairedDevice>("GET", "v1/devices/self"); }

void RemoteClient::removeDeviceSelf() { sendNothing("DELETE", "v1/devices/self"); }

}  // namespace tolvan
