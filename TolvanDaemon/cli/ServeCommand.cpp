/*
 * Turns the parsed serve options into a plan, then builds the box on the data folder and runs the
 * daemon by that plan. ServePlan::make decides on TLS, socket paths and banner texts without
 * binding or printing. runServe carries them out in order: services and routes, transport lines,
 * TLS identity, sockets, then the blocking run. Banner lines go to standard error, which leaves
 * standard output free. A port already in use is the one run failure that gets reworded, and only
 * when its holder can be named.
 */
#include "TolvanDaemon/cli/ServeCommand.h"

#include <unistd.h>

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "TolvanCore/devices/HostAddress.h"
#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/box/TLSIdentity.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/server/Daemon.h"
#include "TolvanDaemon/server/ServerStartFailure.h"

namespace tolvan {
namespace {

constexpr const char* kServePrefix = "tolvand: ";

// The line feed is added here because printErrorLine writes its text as it is.
std::string line(const std::string& text) { return kServePrefix + text + "\n"; }

// One write may take only part of the text: if 60 of 100 bytes go out, the next call starts at
// byte 60 with 40 left. An error or a zero return ends the loop, and the caller is not told.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

// Either flag alone is fine, since the other kind of listener remains.
void ServeOptions::validate() const {
    if (noSocket && noTcp) throw UsageError("--no-socket and --no-tcp leave nothing to listen on");
}

// Validating first means that below, noTcp implies that sockets are wanted.
ServePlan ServePlan::make(const ServeOptions& options, std::size_t maxSocketPathBytes) {
    options.validate();
    ServePlan plan;
    // Works on the text of the path and the current folder: from /srv, "box/../data" becomes
    // /srv/data. Symbolic links are not resolved and the folder need not exist.
    plan.data = std::filesystem::absolute(std::filesystem::path(options.data)).lexically_normal();
    plan.tcp = !options.noTcp;

    // A loopback host gets plain http without a warning. Elsewhere TLS is the default, and only
    // --insecure-http turns it off, at the price of a banner warning.
    if (plan.tcp && !isLoopbackHost(options.host)) {
        if (options.insecureHttp) {
            plan.plainHttpWarning = true;
            plan.transportLines.push_back(
                line("plain http on " + options.host + ", device keys are not encrypted on the way"));
        } else {
            plan.tls = true;
        }
    }

    if (!options.noSocket) {
        const std::string defaultPath = (plan.data / "sock" / "tolvand.sock").string();
        // A path given with --socket is taken as it is, neither made absolute nor measured here;
        // only the default path is checked against the limit.
        if (options.socket) {
            plan.socketPath = *options.socket;
        } else if (defaultPath.size() <= maxSocketPathBytes) {
            plan.socketPath = defaultPath;
        } else if (options.noTcp) {
            // Going on without the socket would leave no listener at all, so this case has to
            // fail, while the one below can fall back on TCP.
            throw UsageError(defaultPath + " is too long for a unix socket, pass --socket");
        } else {
            plan.socketLines.push_back(line("no unix socket, " + defaultPath + " is too long for one (pass --socket)"));
        }
    }
    // The agent socket sits beside the admin one: /srv/data/sock/tolvand.sock gives
    // /srv/data/sock/agent.sock. The default name is the longer of the two, so the length check
    // matters only for a --socket with a short file name; there the agent socket is left out
    // without a banner line.
    if (plan.socketPath) {
        const std::string agent = (std::filesystem::path(*plan.socketPath).parent_path() / "agent.sock").string();
        if (agent.size() <= maxSocketPathBytes) plan.agentSocketPath = agent;
    }

    if (plan.socketPath) {
        plan.socketLines.push_back(line("admin socket " + *plan.socketPath +
                                        " (tolvand pair, tolvand devices; curl --unix-socket " + *plan.socketPath +
                                        " http://localhost/v1/repos)"));
    }
    if (plan.agentSocketPath) {
        plan.socketLines.push_back(line("agent socket " + *plan.agentSocketPath +
                                        ", read-only (tolvand mcp; queries only on connections that allow agents)"));
    }
    // Pairing goes over the admin socket, so without one the banner says that only devices paired
    // earlier can connect.
    if (plan.tcp) {
        plan.socketLines.push_back(line(plan.socketPath ? "pair a device: tolvand pair"
                                                        : "no admin socket, so no pairing: only devices paired "
                                                          "before get in"));
    }
    return plan;
}

// Both lines carry the same fingerprint, once as hex and once in the form curl takes.
std::vector<std::string> pinLines(const std::string& fingerprint) {
    return {line("https, certificate pin SHA-256 " + ServerPin::hex(fingerprint)),
            line("devices compare it on first use; curl --pinnedpubkey '" + ServerPin::curlPin(fingerprint) + "'")};
}

void printErrorLine(const std::string& text) { writeAll(STDERR_FILENO, text); }

void printOut(const std::string& text) { writeAll(STDOUT_FILENO, text); }

std::optional<std::string> portHeldText(const std::string& failure, const std::optional<PortHolder>& holder) {
    if (!holder) return std::nullopt;
    const std::string who = holder->name + " (pid " + std::to_string(holder->pid) + ")";
    if (holder->name == "Tolvanbox")
        return failure + " by the desktop program " + who +
               ", whose own box keeps its data folder already; tolvand pair, devices, mcp and notify reach that box "
               "as they are. Quit Tolvanbox first to serve from here, or give another --port and --data";
    return failure + " by " + who + "; quit it first, or give another --port";
}

// The plan comes first, so an impossible combination throws before the data folder is opened.
void runServe(const ServeOptions& options) {
    const ServePlan plan = ServePlan::make(options, Daemon::kMaxSocketPathBytes);

    const DaemonServices services(plan.data);
    Daemon daemon(options.host, options.port, services.devices);
    daemon.addRoutes(
        [services](Daemon::Listener listener, RouteGroup& v1) { registerBoxRoutes(listener, v1, services); });
    // The setup links name the daemon's own listener, which outlives its routers.
    daemon.addRoutes([services, &daemon](Daemon::Listener listener, RouteGroup& v1) {
        registerDeviceRoutes(listener, v1, services,
                             [&daemon](const std::string& secret) { return daemon.setups(secret); });
    });
    // tcp, tls and the two socket paths must be set before run(), which blocks until the daemon
    // stops.
    daemon.tcp = plan.tcp;

    for (const auto& text : plan.transportLines) printErrorLine(text);
    if (plan.tls) {
        // Reached only when the plan asks for TLS, so a loopback or plain http serve neither loads
        // nor creates an identity.
        daemon.tls = TLSIdentity::loadOrCreate(plan.data, SystemClock::shared().now());
        for (const auto& text : pinLines(daemon.tls->fingerprint)) printErrorLine(text);
    }
    daemon.socketPath = plan.socketPath;
    daemon.agentSocketPath = plan.agentSocketPath;
    for (const auto& text : plan.socketLines) printErrorLine(text);

    try {
        daemon.run();
    } catch (const std::system_error& e) {
        // The TCP port is bound first; its failure names the one who holds it.
        const std::string tcp = "cannot listen on " + options.host + ":" + std::to_string(options.port) + ":";
        // Rethrows anything but the TCP bind's own "address in use", such as a failure on a unix
        // socket. The closing colon of the prefix matters: without it, port 686 would also match a
        // message about port 6868.
        if (!plan.tcp || !isAddressInUse(std::current_exception()) || !std::string_view(e.what()).starts_with(tcp))
            throw;
        const std::optional<std::string> held = portHeldText(e.what(), PortHolder::find(options.port));
        if (!held) throw;
        // Leaves as a plain runtime_error: the text is richer, but the error code is no longer
        // there for the caller.
        throw std::runtime_error(*held);
    }
}

}  // namespace tolvan
