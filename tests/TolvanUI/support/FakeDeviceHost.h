#pragma once
// A DeviceHost in memory that behaves like the box's device store and
// pairing service in what the desktop relies on: pairings expire ten minutes
// after they open, cancel and deny settle only open ones, approve needs a
// redeemed pairing, and every change tells the observers. Tests play the
// device with redeem() and the box's logs with record(). Thread-safe: a test
// may report from another thread, as the box does.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "TolvanUI/models/runtime/DeviceHost.h"

namespace tolvan::ui::testing {

class FakeDeviceHost final : public DeviceHost {
public:
    static constexpr std::int64_t kLifetimeMillis = 600'000;

    // Plays the device that presents a pairing's code.
    void redeem(const std::string& id, const std::string& name, DeviceKind kind, const std::string& address);
    void addDevice(PairedDevice device);
    void setOnline(const std::string& id, bool online);  // tells nobody, as a closed connection does
    void record(const RemoteGitWrite& write);
    void record(const AgentQuery& query);
    // Calls that changed something, in order ("cancel <id>", "rename <id> <name>", ...).
    std::vector<std::string> calls() const;
    std::optional<Pairing> stored(const std::string& id) const;
    // Drops a pairing as the box does a while after it settled.
    void drop(const std::string& id);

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
    void notifyDevices();
    bool settleLocked(const std::string& id, Pairing::State state);
    void expireLocked(Timestamp now);

    mutable std::mutex mutex_;
    std::vector<PairedDevice> devices_;
    std::map<std::string, Pairing> pairings_;
    std::vector<RemoteGitWrite> writes_;  // newest first
    std::vector<AgentQuery> queries_;     // newest first
    std::vector<std::string> calls_;
    int nextPairing_ = 1;
    int nextDevice_ = 1;
    std::vector<std::function<void()>> deviceObservers_;
    std::vector<std::function<void(const RemoteGitWrite&)>> writeObservers_;
    std::vector<std::function<void(const AgentQuery&)>> queryObservers_;
};

}  // namespace tolvan::ui::testing
