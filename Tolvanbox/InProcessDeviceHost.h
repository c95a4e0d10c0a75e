/*
 * Adapts the bundle of daemon services to the interface that the desktop's device models use. The
 * object holds only that bundle and no state of its own, so what the models see and what the
 * services hold can't drift apart.
 */
#pragma once
// The box's devices, pairings and activity logs for the desktop's models,
// straight from the program's in-process services. Any thread, as the
// services themselves.

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanUI/models/runtime/DeviceHost.h"

namespace tolvan {

class InProcessDeviceHost final : public ui::DeviceHost {
public:
    // Taken by value and moved in, so the caller may keep its own bundle and both reach the
    // services through it.
    explicit InProcessDeviceHost(DaemonServices services) : services_(std::move(services)) {}

    DeviceList devices() override;
    void observeDevices(std::function<void()> observer) override;
    std::vector<RemoteGitWrite> remoteWrites() override;
    void observeRemoteWrites(std::function<void(const RemoteGitWrite&)> observer) override;
    std::vector<AgentQuery> agentQueries() override;
    void observeAgentQueries(std::function<void(const AgentQuery&)> observer) override;
    Pairing newPairing(Timestamp now) override;
    std::optional<Pairing> pairing(const std::string& id, Timestamp now) override;
    void cancelPairing(const std::string& id, Timestamp now) override;
    PairedDevice approve(const std::string& id, Timestamp now) override;
    void deny(const std::string& id, Timestamp now) override;
    PairedDevice rename(const std::string& id, const std::string& name) override;
    void disconnect(const std::string& id) override;
    void remove(const std::string& id, Timestamp now) override;
    std::optional<BoxSetup> setup(const std::string& secret, int port, const std::string& pin) override;

private:
    // Const because calls may come from several threads: the bundle is never changed after
    // construction, so reading it needs no lock here.
    const DaemonServices services_;
};

}  // namespace tolvan
