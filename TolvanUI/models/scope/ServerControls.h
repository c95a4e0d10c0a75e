#pragma once
// The local server as the Settings window's server pane shows and switches
// it: its port, state and run, remote access, the pin of its TLS identity,
// and the logs of what other devices wrote and agents asked. Implemented by
// the window's LocalServer; a QObject so that the pane follows its changes.
// GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanUI/models/scope/ServerState.h"

namespace tolvan::ui {

class ServerControls : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kStartOnLaunchKey = "server.startOnLaunch";

    explicit ServerControls(QObject* parent = nullptr) : QObject(parent) {}

    virtual std::uint16_t port() const = 0;
    virtual const ServerState& state() const = 0;
    // A run is starting or running (or ending).
    virtual bool hasTask() const = 0;
    // Starts a run unless one is present.
    virtual void start() = 0;
    // Ends the present run.
    virtual void stop() = 0;
    virtual bool remoteAccess() const = 0;
    // Stores the setting, and restarts a present run under it.
    virtual void setRemoteAccess(bool on) = 0;
    // The pin of the TLS identity the last start with remote access loaded.
    virtual const std::optional<std::string>& identity() const = 0;
    virtual const std::vector<RemoteGitWrite>& remoteWrites() const = 0;
    virtual const std::vector<AgentQuery>& agentQueries() const = 0;

Q_SIGNALS:
    void remoteAccessChanged();
    void stateChanged();
    void taskChanged();
    void identityChanged();
    void remoteWritesChanged();
    void agentQueriesChanged();
};

}  // namespace tolvan::ui
