/*
 * Sets up a daemon with two groups of routes and runs it on a thread that owns a share of it. An
 * exception leaving run() becomes a Failure for the end callback, and a promise fulfilled last is
 * what the timed join() waits on.
 */
#include "Tolvanbox/BoxServerRun.h"

#include <exception>
#include <utility>

#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/server/Daemon.h"
#include "TolvanDaemon/server/ServerStartFailure.h"

namespace tolvan {
namespace {

// Rethrowing is the way to reach the message behind an exception_ptr; something thrown that is not
// a std::exception gets a fixed text.
std::string failureDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

BoxServerRun::BoxServerRun(const DaemonServices& services, Settings settings, ReadyAction onReady, EndAction onEnd)
    : settings_(std::move(settings)),
      daemon_(std::make_shared<Daemon>(settings_.host, settings_.port, services.devices)) {
    Daemon& daemon = *daemon_;
    daemon.tcp = true;
    daemon.tls = settings_.tls;
    daemon.agentSocketPath = settings_.agentSocketPath;
    daemon.addRoutes(
        [services](Daemon::Listener listener, RouteGroup& v1) { registerBoxRoutes(listener, v1, services); });
    // The setup links name this run's own listener, which outlives its routers.
    std::weak_ptr<Daemon> weak = daemon_;
    // Weak, because a shared pointer inside a route the daemon holds would keep the daemon alive
    // through itself.
    daemon.addRoutes([services, weak](Daemon::Listener listener, RouteGroup& v1) {
        registerDeviceRoutes(listener, v1, services, [weak](const std::string& secret) {
            const auto running = weak.lock();
            return running ? running->setups(secret) : std::vector<BoxSetup>{};
        });
    });

    std::promise<void> done;
    ended_ = done.get_future();
    // The lambda owns everything it uses and does not capture this, since join() may detach the
    // thread and let it outlive this object.
    thread_ = std::thread([daemon = daemon_, onReady = std::move(onReady), onEnd = std::move(onEnd),
                           done = std::move(done)]() mutable {
        std::optional<Failure> failure;
        try {
            daemon->run([&onReady](std::uint16_t port) {
                if (onReady) onReady(port);
            });
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            failure = Failure{posixCode(error), failureDescription(error)};
        }
        if (onEnd) onEnd(std::move(failure));
        // Set after onEnd returns, so a join() that sees it ready knows the end has been reported.
        done.set_value();
    });
}

BoxServerRun::~BoxServerRun() {
    stop();
    // A thread detached by join() is no longer joinable and is not waited for here.
    if (thread_.joinable()) thread_.join();
}

void BoxServerRun::stop() { daemon_->stop(); }

bool BoxServerRun::join(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) return true;
    if (ended_.wait_for(limit) != std::future_status::ready) {
        thread_.detach();
        return false;
    }
    thread_.join();
    return true;
}

}  // namespace tolvan
