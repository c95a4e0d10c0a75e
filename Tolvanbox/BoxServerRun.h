#pragma once
// One run of the box's listeners (TCP, with or without TLS, and the agent
// socket) over the program's services, on a thread of its own. The run
// reports readiness and its end through callbacks on that thread; stop() and
// the destructor may be called from any thread. No admin socket: the program
// administers devices in process.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/box/TLSIdentity.h"

namespace tolvan {

class Daemon;

class BoxServerRun {
public:
    struct Settings {
        std::string host;
        std::uint16_t port = 0;  // 0 takes a free port
        std::optional<TLSIdentity> tls;
        std::optional<std::string> agentSocketPath;
    };

    // How a run ended: nothing when it returned (a stop), otherwise the
    // failure with its system error number when it carries one.
    struct Failure {
        std::optional<int> posixCode;
        std::string description;
    };
    using ReadyAction = std::function<void(std::uint16_t tcpPort)>;
    using EndAction = std::function<void(std::optional<Failure> failure)>;

    BoxServerRun(const DaemonServices& services, Settings settings, ReadyAction onReady, EndAction onEnd);
    // Stops the run and waits for it.
    ~BoxServerRun();
    BoxServerRun(const BoxServerRun&) = delete;
    BoxServerRun& operator=(const BoxServerRun&) = delete;

    // Asks the run to end; its end is then reported as a return.
    void stop();
    // Waits up to `limit` for the run's thread; true when it has ended. A run
    // that does not end in time is left to the process's exit.
    bool join(std::chrono::milliseconds limit);

    const Settings& settings() const { return settings_; }

private:
    const Settings settings_;
    std::shared_ptr<Daemon> daemon_;
    std::future<void> ended_;
    std::thread thread_;
};

}  // namespace tolvan
