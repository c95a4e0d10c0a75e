#pragma once
// The desktop program's one host of its in-process box on the network: it
// decides where the box listens (this computer only, or every network over
// HTTPS), runs it, turns the run's end into a state, and mirrors the box's
// devices, the pairings this program opened, and the recent writes from
// other devices and agent queries for the windows.
//
// GUI thread only. The server runs on a thread of its own; its readiness,
// its end and every report of the box arrive through queued calls that check
// the object still exists.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ServerHost.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/ServerControls.h"
#include "TolvanUI/models/scope/ServerState.h"

namespace tolvan::ui {

class Clock;
class DeviceHost;
class Prefs;
class ServerRunThread;

class LocalServer : public ServerControls {
    Q_OBJECT
public:
    static constexpr std::uint16_t kDefaultPort = 6868;
    static constexpr std::size_t kActivityLimit = 50;
    static constexpr const char* kRemoteAccessKey = "server.remoteAccess";

    // Reads the remote-access setting, then loads the devices and the two
    // logs and subscribes to their changes. Starts nothing.
    LocalServer(ServerHost& server, DeviceHost& box, Prefs& prefs, Clock& clock, std::uint16_t port = kDefaultPort,
                QObject* parent = nullptr);
    // Stops a run and waits for it briefly.
    ~LocalServer() override;

    std::uint16_t port() const override { return port_; }
    bool remoteAccess() const override { return remoteAccess_; }
    // Stores the setting, and restarts a present run under it, also for an
    // unchanged value.
    void setRemoteAccess(bool on) override;
    const ServerState& state() const override { return state_; }
    // A run is starting or running (or ending).
    bool hasTask() const override { return task_.isValid(); }
    // The pin of the TLS identity the last start with remote access loaded.
    const std::optional<std::string>& identity() const override { return identity_; }
    bool ipv6Refused() const { return ipv6Refused_; }
    // Where the current or last run listened.
    const std::optional<ServerRunSettings>& lastRun() const { return lastRun_; }
    // "sock/agent.sock" in the data folder, when it fits a unix socket.
    std::optional<std::string> agentSocketPath() const;

    // Starts a run unless one is present.
    void start() override;
    // Ends the present run; a restart queued by a remote-access change is
    // dropped with it.
    void stop() override;
    // The start and stop command: stop with a run, start without.
    void toggle();
    // At quit: stop, wait for the run at most two seconds, remove the agent
    // socket file.
    void shutdown();

    const std::vector<RemoteGitWrite>& remoteWrites() const override { return remoteWrites_; }
    const std::vector<AgentQuery>& agentQueries() const override { return agentQueries_; }
    const DeviceList& devices() const { return devices_; }
    const std::map<std::string, Pairing>& pairings() const { return pairings_; }
    std::optional<Pairing> pairing(const std::string& id) const;

    // Rereads the devices and every pairing this object keeps.
    void refreshPairings();
    Pairing newPairing();
    // Cancels the pairing in the box (when still open) and forgets it here.
    void forgetPairing(const std::string& id);
    // What a device needs to reach this box and redeem the pairing; none
    // without remote access or before the TLS identity exists.
    std::optional<BoxSetup> setupLink(const Pairing& pairing) const;

    // The box's devices and pairings, for the windows that change them.
    DeviceHost& box() const { return box_; }
    Timestamp wallNow() const;

Q_SIGNALS:
    void ipv6RefusedChanged();
    void devicesChanged();
    void pairingsChanged();

private:
    QCoro::Task<> serve(std::shared_ptr<ServerRunThread> run, CancelToken token);
    QCoro::Task<> restartAfter(TaskHandle<> old, std::uint64_t generation);
    void setState(ServerState state);
    void setTask(TaskHandle<> task);
    void subscribe();
    void addWrite(const RemoteGitWrite& write);
    void addQuery(const AgentQuery& query);

    ServerHost& server_;
    DeviceHost& box_;
    Prefs& prefs_;
    Clock& clock_;
    const std::uint16_t port_;

    bool remoteAccess_ = false;
    ServerState state_;
    TaskHandle<> task_;
    std::shared_ptr<ServerRunThread> run_;
    std::optional<ServerRunSettings> lastRun_;
    std::optional<std::string> identity_;
    bool ipv6Refused_ = false;
    // Moved by every stop: a restart queued before it does not start.
    std::uint64_t restartGeneration_ = 0;

    std::vector<RemoteGitWrite> remoteWrites_;
    std::vector<AgentQuery> agentQueries_;
    DeviceList devices_;
    std::map<std::string, Pairing> pairings_;
};

}  // namespace tolvan::ui
