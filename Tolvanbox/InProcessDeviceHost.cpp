/*
 * Answers the desktop's device calls by forwarding each one to the service that owns the data. The
 * device store handles paired devices, their names and their removal; the pairing service handles
 * a pairing from its opening to its approval or denial; two logs supply remote writes and agent
 * queries. Nothing is cached here, so every call asks the service again, and the caller supplies
 * the time wherever a call needs one.
 */
#include "Tolvanbox/InProcessDeviceHost.h"

#include "TolvanDaemon/base/AgentQueryLog.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/box/BoxAddresses.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/devices/PairingService.h"

namespace tolvan {

DeviceList InProcessDeviceHost::devices() { return DeviceList{services_.devices->devices()}; }

void InProcessDeviceHost::observeDevices(std::function<void()> observer) {
    // Devices live in the store, open pairings in the pairing service.
    services_.devices->observe(observer);
    // The observer is registered twice, so the first call gets a copy and only this last one may
    // move it; moving it earlier would register an empty function here. It carries no argument, so
    // the receiver can't tell which of the two changed and has to read both again.
    services_.pairing->observe(std::move(observer));
}

std::vector<RemoteGitWrite> InProcessDeviceHost::remoteWrites() { return services_.remoteWrites->entries(); }

void InProcessDeviceHost::observeRemoteWrites(std::function<void(const RemoteGitWrite&)> observer) {
    services_.remoteWrites->observe(std::move(observer));
}

std::vector<AgentQuery> InProcessDeviceHost::agentQueries() { return services_.agentQueries->entries(); }

void InProcessDeviceHost::observeAgentQueries(std::function<void(const AgentQuery&)> observer) {
    services_.agentQueries->observe(std::move(observer));
}

Pairing InProcessDeviceHost::newPairing(Timestamp now) {
    return services_.pairing->newPairing(std::nullopt, false, now);
}

std::optional<Pairing> InProcessDeviceHost::pairing(const std::string& id, Timestamp now) {
    return services_.pairing->pairing(id, now);
}

void InProcessDeviceHost::cancelPairing(const std::string& id, Timestamp now) { services_.pairing->cancel(id, now); }

PairedDevice InProcessDeviceHost::approve(const std::string& id, Timestamp now) {
    return services_.pairing->approve(id, now);
}

void InProcessDeviceHost::deny(const std::string& id, Timestamp now) { services_.pairing->deny(id, now); }

PairedDevice InProcessDeviceHost::rename(const std::string& id, const std::string& name) {
    return services_.devices->rename(id, name);
}

void InProcessDeviceHost::disconnect(const std::string& id) { services_.devices->disconnect(id); }

void InProcessDeviceHost::remove(const std::string& id, Timestamp now) { services_.devices->remove(id, now); }

// The host list is gathered anew on each call, so a setup reflects the addresses found at that
// moment. The box's name comes from the device store, while secret, port and PIN are passed on as
// given. An empty result is the decision of BoxAddresses::setup, not of this method.
std::optional<BoxSetup> InProcessDeviceHost::setup(const std::string& secret, int port, const std::string& pin) {
    std::vector<std::string> hosts;
    for (const BoxAddresses::Address& address : BoxAddresses::all()) hosts.push_back(address.host);
    return BoxAddresses::setup(secret, hosts, port, pin, services_.devices->boxName());
}

}  // namespace tolvan
