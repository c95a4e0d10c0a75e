#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/server/Daemon.h"
#include "tests/TolvanDaemon/http/HttpTestClient.h"
#include "tests/support/TempDir.h"

namespace tolvan {
class SecretStore;
}

namespace tolvan::testing {

// A real daemon on a fresh data folder: TCP on a free loopback port, both
// sockets in the folder, one paired device ("Pad") whose key `key` is. The
// routes come from `registration`, the box's own families (device routes
// included) by default; `prepare`
// may write files into the data folder before the services read it;
// `secrets` makes the secret store from the data folder (a memory store by
// default); `configure` may change the daemon's settings before it runs.
class RunningBox {
public:
    using Registration = std::function<void(Daemon::Listener, RouteGroup&, const DaemonServices&)>;
    using SecretsFactory = std::function<std::shared_ptr<SecretStore>(const std::filesystem::path&)>;

    explicit RunningBox(Registration registration = {},
                        const std::function<void(const std::filesystem::path&)>& prepare = {},
                        const SecretsFactory& secrets = {}, const std::function<void(Daemon&)>& configure = {});
    ~RunningBox();
    RunningBox(const RunningBox&) = delete;
    RunningBox& operator=(const RunningBox&) = delete;

    enum class Door { Device, Admin, Agent };
    // One request through the door, with the device's key on TCP.
    HttpAnswer request(Door door, std::string_view method, std::string_view target, std::string_view body = {},
                       std::string_view headers = {});

    TempDir dir;
    std::string key;
    std::unique_ptr<DaemonServices> services;
    std::unique_ptr<Daemon> daemon;
    std::uint16_t port = 0;

private:
    std::thread thread_;
};

const char* doorName(RunningBox::Door door);

}  // namespace tolvan::testing
