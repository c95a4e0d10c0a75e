#pragma once
// The box's devices, pairings and activity logs as the desktop's models reach
// them in process: the device store, the pairing service, the log of writes
// from other devices and the log of agent queries. The program implements it
// over its in-process box; tests fake it. Every call is quick and may be made
// from any thread; observers are called on whatever thread made the change,
// outside the box's locks, and are never removed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/workspace/AgentQuery.h"

namespace tolvan::ui {

class DeviceHost {
public:
    virtual ~DeviceHost() = default;

    // Paired devices, earliest paired first, each marked online while it
    // has an open connection.
    virtual DeviceList devices() = 0;
    // Called after every change of the devices or of the open pairings.
    virtual void observeDevices(std::function<void()> observer) = 0;

    // Newest first.
    virtual std::vector<RemoteGitWrite> remoteWrites() = 0;
    virtual void observeRemoteWrites(std::function<void(const RemoteGitWrite&)> observer) = 0;
    virtual std::vector<AgentQuery> agentQueries() = 0;
    virtual void observeAgentQueries(std::function<void(const AgentQuery&)> observer) = 0;

    // A pairing in state waiting, never approved by itself.
    virtual Pairing newPairing(Timestamp now) = 0;
    // The pairing after the box has settled the expired ones; none once the
    // box dropped it.
    virtual std::optional<Pairing> pairing(const std::string& id, Timestamp now) = 0;
    // Waiting or redeemed pairings end as expired; others are left alone.
    virtual void cancelPairing(const std::string& id, Timestamp now) = 0;
    // Throws std::exception with the box's message when no device waits.
    virtual PairedDevice approve(const std::string& id, Timestamp now) = 0;
    virtual void deny(const std::string& id, Timestamp now) = 0;

    // Each throws std::exception with the box's message ("a device needs a
    // name", "no device <id>").
    virtual PairedDevice rename(const std::string& id, const std::string& name) = 0;
    virtual void disconnect(const std::string& id) = 0;
    virtual void remove(const std::string& id, Timestamp now) = 0;

    // What a device needs to reach this computer over HTTPS on `port` and
    // redeem `secret`: the computer's current addresses (Tailscale, then
    // local networks, else its ".local" name), the pin and the box's name.
    // None when no address forms a URL.
    virtual std::optional<BoxSetup> setup(const std::string& secret, int port, const std::string& pin) = 0;
};

}  // namespace tolvan::ui
