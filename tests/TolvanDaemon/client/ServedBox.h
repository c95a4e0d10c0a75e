#pragma once
// A real daemon for client tests: no TCP, the admin and agent sockets in a
// folder of its own, running on its own thread until the value is destroyed.
// `routes` registers what each listener serves.

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "TolvanDaemon/server/Daemon.h"

namespace tolvan::testing {

class ServedBox {
public:
    ServedBox(const std::filesystem::path& folder, std::shared_ptr<DeviceStore> devices,
              Daemon::RouteRegistration routes);
    ~ServedBox();
    ServedBox(const ServedBox&) = delete;
    ServedBox& operator=(const ServedBox&) = delete;

    std::string adminSocket;
    std::string agentSocket;

private:
    std::unique_ptr<Daemon> daemon_;
    std::thread thread_;
};

}  // namespace tolvan::testing
