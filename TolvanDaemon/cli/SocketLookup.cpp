/*
 * Finds a running box's socket for the client commands and turns their known failures into a
 * message and an exit status. Both lookups share one helper and differ only in variable and file
 * name. adminClient chains the steps: resolve the path, require a file there, then build the
 * client. Meant to be called inside reportFailure, which catches the CommandFailure that a missing
 * socket raises.
 */
#include "TolvanDaemon/cli/SocketLookup.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/remote/RemoteDeviceLink.h"
#include "TolvanDaemon/cli/DeviceCLI.h"

namespace tolvan {
namespace {

// The first source that is present wins, even when its text is empty. Only the fallback is made
// absolute and normalised: from /srv, data "box" gives /srv/box/sock/tolvand.sock for the admin
// socket.
std::string socketPath(const std::optional<std::string>& socket, const std::string& data,
                       const SocketLookup::Environment& environment, const char* variable, const char* file) {
    if (socket) return *socket;
    if (auto fromEnvironment = environment(variable)) return *fromEnvironment;
    return (std::filesystem::absolute(std::filesystem::path(data)) / "sock" / file).lexically_normal().string();
}

}  // namespace

SocketLookup::Environment SocketLookup::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        // Copied at once, because the pointer from getenv may stop being valid when the
        // environment changes.
        if (const char* value = std::getenv(name.c_str())) return std::string(value);
        return std::nullopt;
    };
}

std::string SocketLookup::adminSocketPath(const std::optional<std::string>& socket, const std::string& data,
                                          const Environment& environment) {
    return socketPath(socket, data, environment, "TOLVAN_SOCKET", "tolvand.sock");
}

std::string SocketLookup::agentSocketPath(const std::optional<std::string>& socket, const std::string& data,
                                          const Environment& environment) {
    return socketPath(socket, data, environment, "TOLVAN_AGENT_SOCKET", "agent.sock");
}

std::string SocketLookup::requireAdminSocket(const std::string& path) {
    struct stat info {};
    // lstat looks at the entry itself, so a socket, a plain file and even a dangling link all
    // pass. An empty path, possible from an empty variable, is refused.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
        throw CommandFailure("no box at " + path +
                             ": start one (tolvand), or pass --socket. the desktop app has no admin socket, use its "
                             "Server → Devices…");
    }
    return path;
}

std::unique_ptr<RemoteDeviceLink> SocketLookup::adminClient(const std::optional<std::string>& socket,
                                                            const std::string& data, const Environment& environment) {
    return deviceSocketClient(requireAdminSocket(adminSocketPath(socket, data, environment)));
}

// The three caught types share no handler because each keeps its message differently. Status 0
// means only that the body returned.
int reportFailure(const std::function<void()>& body, std::ostream& err) {
    std::string message;
    try {
        body();
        return 0;
    } catch (const CommandFailure& failure) {
        message = failure.what();
    } catch (const DeviceCLI::Failure& failure) {
        message = failure.message();
    } catch (const APIError& error) {
        message = error.message;
    }
    err << "\ntolvand: " << message << "\n" << std::flush;
    return 1;
}

}  // namespace tolvan
