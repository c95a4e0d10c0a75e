#pragma once
// The box's server as the desktop's models reach it: the models decide when
// it runs and on which address; the program runs it over its in-process box.
// Tests fake it. runServer() blocks and is called off the GUI thread; the
// other calls are quick and may be made from any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace tolvan::ui {

struct ServerRunSettings {
    std::string host;  // "127.0.0.1", "::" or "0.0.0.0"
    std::uint16_t port = 0;
    std::optional<std::string> agentSocketPath;  // none: no agent socket
    bool https = false;                          // with the identity loadIdentity() made
    bool operator==(const ServerRunSettings&) const = default;
};

// How a run ended.
struct ServerRunEnd {
    bool cancelled = false;         // the stop token ended it
    std::optional<int> posixError;  // the error number of a failed bind or listen
    std::string description;        // the failure's own text, empty after a normal end
    bool operator==(const ServerRunEnd&) const = default;
};

struct ServerPortHolder {
    std::string name;
    std::int64_t pid = 0;
    bool operator==(const ServerPortHolder&) const = default;
};

class ServerHost {
public:
    virtual ~ServerHost() = default;

    // The box's data folder.
    virtual std::string dataFolder() const = 0;
    // Loads or makes the HTTPS identity and answers its fingerprint, or the
    // error's description when it cannot.
    virtual std::optional<std::string> loadIdentity(std::string& error) = 0;
    // Runs the server until `stop` is requested or it fails. `onReady` is
    // called once, from any thread, when every listener accepts.
    virtual ServerRunEnd runServer(const ServerRunSettings& settings, std::function<void()> onReady,
                                   std::stop_token stop) = 0;
    // The program holding a TCP port, when it can be found. May take a while.
    virtual std::optional<ServerPortHolder> portHolder(std::uint16_t port) = 0;
};

}  // namespace tolvan::ui
