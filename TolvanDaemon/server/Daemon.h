#pragma once
// The box server: where and how the box listens (TCP with or without TLS, the
// admin unix socket, the agent unix socket), the routers of those listeners
// and one run of them until a stop. Fill the settable fields, add the route
// families, then call run() from one thread; stop() may be called from any
// thread. One Daemon runs once.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanDaemon/box/TLSIdentity.h"
#include "TolvanDaemon/http/Fwd.h"
#include "TolvanDaemon/http/HttpServer.h"

namespace tolvan {

class Clock;
class DeviceStore;
class RequestLimiter;

class Daemon {
public:
    enum class Listener { Tcp, Admin, Agent };

    // Adds one route family to the router of a listener; `v1` is the group
    // of the paths under "/v1". Called once per listener at start.
    using RouteRegistration = std::function<void(Listener listener, RouteGroup& v1)>;
    // Runs once every listener is up, with the bound TCP port (0 without TCP).
    using ReadyAction = std::function<void(std::uint16_t tcpPort)>;

    // The longest unix socket path, in bytes, that the system takes.
    static const std::size_t kMaxSocketPathBytes;

    Daemon(std::string host, std::uint16_t port, std::shared_ptr<DeviceStore> devices);
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }
    // The Host header must name a loopback host: the bind address is one.
    bool strictHost() const { return strictHost_; }
    const std::shared_ptr<DeviceStore>& devices() const { return devices_; }
    const std::shared_ptr<RequestLimiter>& limiter() const { return limiter_; }

    // Settings, filled in before the run.
    std::optional<std::string> socketPath;       // the admin socket
    std::optional<std::string> agentSocketPath;  // the agent socket
    bool tcp = true;
    std::optional<TLSIdentity> tls;   // HTTPS on the TCP listener when set
    uid_t socketUser;                 // the one user the sockets answer: the real user at creation
    const Clock* clock = nullptr;     // the system clock when none
    HttpServerOptions serverOptions;  // the HTTP server's threads, bounds and times

    void addRoutes(RouteRegistration registration);

    // How a device reaches this box to pair with `code` (the pairing's long
    // secret): at most one setup, none without TCP. A wildcard bind offers
    // every address of the computer.
    std::vector<BoxSetup> setups(const std::string& code) const;

    // Serves until SIGTERM, SIGINT or SIGHUP (or stop()), then stops gracefully.
    void run();
    // Serves until stop(), with no signal handling.
    void run(ReadyAction onReady);
    // The body of both. Throws DaemonError or the bind's std::system_error.
    // Whatever the outcome, the device list is written once more at the end.
    void serve(bool handleSignals, ReadyAction onReady);
    // Asks a run to end: requests running are told to stop (long polls end at
    // once) and may write their answers. Any thread; before the run, the run
    // ends as soon as its listeners are up.
    void stop();

    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread and every thread it
    // starts later, so that they wait for the run to read them. Call it first
    // thing in main, before any thread exists.
    static void blockStopSignals();

    // Tests a unix socket path before its listener starts: its length, and
    // its folder (created 0700, a real folder of this user, set to 0700).
    static void checkSocketPath(const std::string& path);

    std::shared_ptr<const Router> makeRouter(Listener listener) const;
    // The limiter's client key on TCP: the device, else the address.
    static std::string tcpLimitClient(const RequestContext& context);
    // On the admin socket: long polls (a "wait" in the query) count apart
    // from its other requests, so the polls the window holds open never take
    // the room of what it asks meanwhile.
    static std::string adminLimitClient(const RequestContext& context);

    static std::filesystem::path defaultDataDirectory();

private:
    void waitForStop(bool handleSignals);

    const std::string host_;
    const std::uint16_t port_;
    // The port the TCP listener got, which differs from port_ when that is 0.
    std::atomic<std::uint16_t> boundPort_{0};
    const std::shared_ptr<DeviceStore> devices_;
    const bool strictHost_;
    const std::shared_ptr<RequestLimiter> limiter_;
    std::vector<RouteRegistration> routes_;
    const int stopFd_;  // eventfd written by stop()
};

}  // namespace tolvan
