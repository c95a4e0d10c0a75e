#pragma once
// How tolvand's client commands find a running box's unix socket: the
// --socket option, else the environment variable (set counts, even empty),
// else the socket file in the data folder. Also the one way those commands
// report a failure. Pure functions over what they are given; any thread.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace tolvan {

class RemoteDeviceLink;

// A failure a client command reports to the user as its own sentence.
class CommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SocketLookup {
    // Reads one environment variable; none when it is not set.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static Environment processEnvironment();

    // The admin socket: --socket, else TOLVAN_SOCKET, else <data>/sock/tolvand.sock
    // as an absolute path (a relative --data counts from the current folder).
    static std::string adminSocketPath(const std::optional<std::string>& socket, const std::string& data,
                                       const Environment& environment = processEnvironment());
    // The agent socket: --socket, else TOLVAN_AGENT_SOCKET, else <data>/sock/agent.sock.
    static std::string agentSocketPath(const std::optional<std::string>& socket, const std::string& data,
                                       const Environment& environment = processEnvironment());

    // The admin socket path when some file is there (nobody needs to listen:
    // that shows at the first request); else a CommandFailure saying how to
    // start a box.
    static std::string requireAdminSocket(const std::string& path);

    // A client of the admin socket found as above, checked to exist; no
    // request is sent yet.
    static std::unique_ptr<RemoteDeviceLink> adminClient(const std::optional<std::string>& socket,
                                                         const std::string& data,
                                                         const Environment& environment = processEnvironment());
};

// Runs the body of an administration command. A CommandFailure, a
// DeviceCLI::Failure or an APIError is written to `err` as a line feed, "tolvand: ", the message and
// a line feed, and gives exit status 1; any other error passes on.
int reportFailure(const std::function<void()>& body, std::ostream& err);

}  // namespace tolvan
