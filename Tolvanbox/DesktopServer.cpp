/*
 * Joins the in-process hosts to one local server, whose start hangs on a stored preference and
 * whose shutdown is asked for once.
 */
#include "Tolvanbox/DesktopServer.h"

#include "TolvanUI/models/runtime/Prefs.h"
#include "Tolvanbox/InProcessDeviceHost.h"
#include "Tolvanbox/InProcessServerHost.h"

namespace tolvan::ui {

DesktopServer::DesktopServer(const DaemonServices& services, Prefs& prefs, Clock& clock, std::uint16_t port)
    : serverHost_(std::make_unique<InProcessServerHost>(services)),
      deviceHost_(std::make_unique<InProcessDeviceHost>(services)),
      prefs_(prefs),
      server_(std::make_unique<LocalServer>(*serverHost_, *deviceHost_, prefs, clock, port)) {}

DesktopServer::~DesktopServer() { quit(); }

void DesktopServer::launch() {
    // An absent value is not equal to false, so it does not return here.
    if (prefs_.boolValue(QString::fromLatin1(LocalServer::kStartOnLaunchKey)) == false) return;
    server_->start();
}

void DesktopServer::quit() {
    // Marks the quit before shutting down, so the destructor's later call does nothing.
    if (std::exchange(quit_, true)) return;
    server_->shutdown();
}

}  // namespace tolvan::ui
