#pragma once
// The program's one local server with what it runs on: the in-process box's
// server runs and its devices, pairings and activity logs. Built once at
// launch, right after the box; every window, menu and the Devices window use
// server(). GUI thread only.

#include <cstdint>
#include <memory>

#include "TolvanUI/models/server/LocalServer.h"

namespace tolvan {
class DaemonServices;
class InProcessDeviceHost;
class InProcessServerHost;
}  // namespace tolvan

namespace tolvan::ui {

class Clock;
class Prefs;

class DesktopServer {
public:
    DesktopServer(const DaemonServices& services, Prefs& prefs, Clock& clock,
                  std::uint16_t port = LocalServer::kDefaultPort);
    // Quits, if quit() has not run.
    ~DesktopServer();
    DesktopServer(const DesktopServer&) = delete;
    DesktopServer& operator=(const DesktopServer&) = delete;

    LocalServer& server() { return *server_; }

    // Starts the server unless the user stored false under
    // "server.startOnLaunch" (absent, or anything else, starts it).
    void launch();
    // At quit: the server stops, is waited for at most two seconds, and its
    // agent socket file goes.
    void quit();

private:
    std::unique_ptr<InProcessServerHost> serverHost_;
    std::unique_ptr<InProcessDeviceHost> deviceHost_;
    Prefs& prefs_;
    std::unique_ptr<LocalServer> server_;
    bool quit_ = false;
};

}  // namespace tolvan::ui
