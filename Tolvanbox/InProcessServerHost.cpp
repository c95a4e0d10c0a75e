/*
 * Runs the box's server inside the program and reports how each run ended. The HTTPS identity has
 * to be loaded before a run that asks for https, because the run takes it from the member that
 * loading fills. One mutex guards that identity and the bound port, the two values shared between
 * calls. Errors don't leave as exceptions from loading or running; they become an error text or
 * fields of the run's result.
 */
#include "Tolvanbox/InProcessServerHost.h"

#include <exception>
#include <stdexcept>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/ExceptionMessage.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/server/Daemon.h"
#include "TolvanDaemon/server/PortHolder.h"
#include "TolvanDaemon/server/ServerStartFailure.h"

namespace tolvan {

std::optional<std::string> InProcessServerHost::loadIdentity(std::string& error) {
    try {
        // Loading happens before the lock is taken, so boundPort() isn't held up by it. If it
        // throws, the identity from an earlier load stays in place and only the error text is
        // written.
        TLSIdentity identity = TLSIdentity::loadOrCreate(services_.dataDir, SystemClock::shared().now());
        std::scoped_lock lock(mutex_);
        identity_ = identity;
        return identity.fingerprint;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

ui::ServerRunEnd InProcessServerHost::runServer(const ui::ServerRunSettings& settings, std::function<void()> onReady,
                                                std::stop_token stop) {
    ui::ServerRunEnd end;
    try {
        // Declared before the stop callback and so destroyed after it: the callback's destructor
        // waits for a stop running on another thread, which therefore can't reach a destroyed
        // daemon.
        Daemon daemon(settings.host, settings.port, services_.devices);
        daemon.tcp = true;
        daemon.agentSocketPath = settings.agentSocketPath;
        // Without an identity the run fails through the catch below instead of falling back to
        // plain http.
        if (settings.https) {
            std::scoped_lock lock(mutex_);
            if (!identity_) throw std::runtime_error("no HTTPS identity was loaded");
            daemon.tls = identity_;
        }
        // A local copy lets both route callbacks capture the services by value rather than through
        // this object.
        const DaemonServices services = services_;
        daemon.addRoutes(
            [services](Daemon::Listener listener, RouteGroup& v1) { registerBoxRoutes(listener, v1, services); });
        // The setup links name this run's own listener, which outlives its routers.
        daemon.addRoutes([services, &daemon](Daemon::Listener listener, RouteGroup& v1) {
            registerDeviceRoutes(listener, v1, services,
                                 [&daemon](const std::string& secret) { return daemon.setups(secret); });
        });
        // A stop asked before the run starts still ends it once it listens.
        const std::stop_callback stopping(stop, [&daemon] { daemon.stop(); });
        daemon.run([this, &onReady](std::uint16_t port) {
            {
                // The inner scope releases the mutex before onReady runs, since onReady may call
                // boundPort(), which takes the same mutex.
                std::scoped_lock lock(mutex_);
                boundPort_ = port;
            }
            if (onReady) onReady();
        });
    } catch (...) {
        // Catches everything, so a failed start still returns a result with its code and text.
        const std::exception_ptr error = std::current_exception();
        end.posixError = posixCode(error);
        end.description = exceptionMessage(error);
    }
    // Read after success and failure alike, so a run that failed while a stop was pending carries
    // both the error and this flag.
    end.cancelled = stop.stop_requested();
    return end;
}

std::optional<ui::ServerPortHolder> InProcessServerHost::portHolder(std::uint16_t port) {
    const std::optional<PortHolder> holder = PortHolder::find(port);
    if (!holder) return std::nullopt;
    return ui::ServerPortHolder{holder->name, holder->pid};
}

// The port stays readable after a run ends, because runServer doesn't reset it.
std::uint16_t InProcessServerHost::boundPort() const {
    std::scoped_lock lock(mutex_);
    return boundPort_;
}

}  // namespace tolvan
