#include "TolvanDaemon/server/Daemon.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "TolvanCore/client/Health.h"
#include "TolvanCore/devices/HostAddress.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/DataFolder.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/box/BoxAddresses.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/git/GitInstall.h"
#include "TolvanDaemon/http/HttpServer.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/http/TlsContext.h"
#include "TolvanDaemon/server/AgentReadOnlyMiddleware.h"
#include "TolvanDaemon/server/AuthMiddleware.h"
#include "TolvanDaemon/server/HostMiddleware.h"
#include "TolvanDaemon/server/LimitMiddleware.h"
#include "TolvanDaemon/server/OpenFileLimit.h"
#include "TolvanDaemon/server/PeerMiddleware.h"
#include "TolvanDaemon/server/RequestLimiter.h"

namespace tolvan {
namespace {

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // A hang-up (the terminal it was started from closed, a logout) asks the
    // box to end as the other two do, not to die on the spot.
    sigaddset(&set, SIGHUP);
    return set;
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

const std::size_t Daemon::kMaxSocketPathBytes = sizeof(sockaddr_un{}.sun_path) - 1;

Daemon::Daemon(std::string host, std::uint16_t port, std::shared_ptr<DeviceStore> devices)
    : socketUser(::getuid()),
      host_(std::move(host)),
      port_(port),
      devices_(std::move(devices)),
      strictHost_(isLoopbackHost(host_)),
      limiter_(RequestLimiter::make()),
      stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (stopFd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot make the stop event");
}

Daemon::~Daemon() { ::close(stopFd_); }

void Daemon::addRoutes(RouteRegistration registration) { routes_.push_back(std::move(registration)); }

std::vector<BoxSetup> Daemon::setups(const std::string& code) const {
    if (!tcp) return {};
    std::vector<std::string> hosts;
    if (host_ == "0.0.0.0" || host_ == "::") {
        for (const auto& address : BoxAddresses::all()) hosts.push_back(address.host);
    } else {
        hosts.push_back(host_);
    }
    std::optional<std::string> pin;
    if (tls) pin = tls->fingerprint;
    const std::uint16_t port = boundPort_.load() != 0 ? boundPort_.load() : port_;
    auto setup = BoxAddresses::setup(code, hosts, port, std::move(pin), devices_->boxName());
    if (!setup) return {};
    return {std::move(*setup)};
}

std::filesystem::path Daemon::defaultDataDirectory() { return defaultDataFolder(); }

void Daemon::checkSocketPath(const std::string& path) {
    if (path.size() > kMaxSocketPathBytes) {
        throw DaemonError::invalid("the socket path is too long for a unix socket (" + std::to_string(path.size()) +
                                   " bytes), pass a shorter --socket");
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    std::error_code ignored;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(where, ignored));
    ensureDirectory(where, 0700);
    struct stat info {};
    if (::lstat(where.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw DaemonError::invalid(where.string() + " is not a folder");
    // A shared folder such as /tmp or /run (sticky, usually root's) holds
    // sockets of many users: it is used as it is, never changed. The socket
    // itself stays 0600 and its peers are checked.
    const bool shared = existed && (info.st_mode & S_ISVTX) != 0;
    if (!shared && info.st_uid != ::getuid()) throw DaemonError::invalid(where.string() + " belongs to another user");
    // Only a folder the box made is given its mode; an existing one is the
    // user's choice.
    if (!existed && ::chmod(where.c_str(), 0700) != 0)
        throw DaemonError::invalid("cannot set " + where.string() + " to 0700");
}

std::string Daemon::tcpLimitClient(const RequestContext& context) {
    if (const auto& principal = context.principal(); principal && principal->isDevice())
        return "device " + principal->id;
    if (const auto& remote = context.remoteAddress(); remote && !remote->isUnix()) return "address " + remote->ip;
    return "address unknown";
}

std::string Daemon::adminLimitClient(const RequestContext& context) {
    return context.query("wait") ? "socket waits" : "socket";
}

std::shared_ptr<const Router> Daemon::makeRouter(Listener listener) const {
    auto router = std::make_shared<Router>();
    switch (listener) {
        case Listener::Tcp:
            router->use(HostMiddleware{strictHost_});
            router->use(AuthMiddleware{devices_, clock});
            router->use(LimitMiddleware{limiter_, &Daemon::tcpLimitClient});
            break;
        case Listener::Admin:
            router->use(PeerMiddleware{socketUser, Principal::admin()});
            router->use(LimitMiddleware{limiter_, &Daemon::adminLimitClient});
            break;
        case Listener::Agent:
            router->use(PeerMiddleware{socketUser, Principal::agent()});
            router->use(AgentReadOnlyMiddleware{});
            router->use(LimitMiddleware{limiter_, [](const RequestContext&) { return std::string("agent socket"); }});
            break;
    }

    // A caller on TCP without a paired key learns nothing about the box, not
    // even its name or version.
    // Both answers are fixed for the box's run (its name never changes while
    // it runs), so they are encoded once.
    router->get(
        "/health",
        [listener, anonymous = jsonResponse(Health{}),
         named = jsonResponse(Health::current(devices_->boxName()))](RequestContext& context) {
            if (listener == Listener::Tcp && !context.principal()) return anonymous;
            return named;
        },
        RouteRuns::AtOnce);

    RouteGroup v1 = router->group("/v1");
    for (const auto& registration : routes_) registration(listener, v1);
    return router;
}

void Daemon::blockStopSignals() {
    const sigset_t set = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void Daemon::stop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
}

void Daemon::run() {
    serve(true, [](std::uint16_t) {});
}

void Daemon::run(ReadyAction onReady) { serve(false, std::move(onReady)); }

void Daemon::serve(bool handleSignals, ReadyAction onReady) {
    // The signals are blocked before the server starts its threads, which
    // inherit the mask: the run reads them from a signalfd instead of having
    // them end the process or land on a worker.
    if (handleSignals) blockStopSignals();
    // Before the server sizes its reserve of descriptors from it.
    raiseOpenFileLimit();

    // The box serves without git, but whoever started it should hear at once
    // why its git reads will be refused, not at the first one a window makes.
    const GitInstall git = GitInstall::current();
    if (const std::optional<std::string> passedOver = git.passedOverLine())
        standardErrorSink()("tolvand: " + *passedOver);
    if (const std::optional<std::string> problem = git.environment().problem)
        standardErrorSink()("tolvand: " + *problem + ", git reads that need it are refused");

    std::vector<Listener> listeners;
    if (tcp) listeners.push_back(Listener::Tcp);
    if (socketPath) {
        checkSocketPath(*socketPath);
        listeners.push_back(Listener::Admin);
    }
    if (agentSocketPath) {
        checkSocketPath(*agentSocketPath);
        listeners.push_back(Listener::Agent);
    }
    if (listeners.empty()) throw DaemonError::invalid("nothing to listen on: no tcp port and no socket");

    std::optional<TlsContext> tlsContext;
    if (tcp && tls) tlsContext = tls->serverConfiguration();

    HttpServer server(serverOptions);
    std::uint16_t boundPort = 0;
    try {
        for (const Listener listener : listeners) {
            auto router = makeRouter(listener);
            switch (listener) {
                case Listener::Tcp:
                    boundPort = tlsContext ? server.listenTls(host_, port_, *tlsContext, std::move(router))
                                           : server.listenTcp(host_, port_, std::move(router));
                    break;
                // This computer's own door: its answers never wait behind the
                // devices' work, however much of the shared loops and workers
                // that holds.
                case Listener::Admin: server.listenUnix(*socketPath, std::move(router), true); break;
                case Listener::Agent: server.listenUnix(*agentSocketPath, std::move(router)); break;
            }
        }
        boundPort_ = boundPort;
        if (onReady) onReady(boundPort);
        waitForStop(handleSignals);
    } catch (...) {
        // One listener failing ends the others; the device list is kept.
        server.stop();
        devices_->save();
        throw;
    }
    server.stop();
    devices_->save();
}

void Daemon::waitForStop(bool handleSignals) {
    FdCloser signals{-1};
    if (handleSignals) {
        const sigset_t set = stopSignals();
        signals.fd = ::signalfd(-1, &set, SFD_CLOEXEC);
        if (signals.fd < 0) throw std::system_error(errno, std::generic_category(), "cannot watch for signals");
    }
    pollfd fds[2] = {{stopFd_, POLLIN, 0}, {signals.fd, POLLIN, 0}};
    const nfds_t count = signals.fd >= 0 ? 2 : 1;
    while (true) {
        const int ready = ::poll(fds, count, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw std::system_error(errno, std::generic_category(), "cannot wait for a stop");
        if (fds[0].revents != 0) return;
        if (count == 2 && fds[1].revents != 0) {
            signalfd_siginfo info{};
            [[maybe_unused]] const auto got = ::read(signals.fd, &info, sizeof info);
            return;
        }
    }
}

}  // namespace tolvan
