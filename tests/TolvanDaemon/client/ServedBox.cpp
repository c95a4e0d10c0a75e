/*
 * Runs a Daemon on its own thread behind two sockets in the given folder; construction returns
 * once it is ready or throws what stopped it, and destruction stops and joins it.
 */
#include "tests/TolvanDaemon/client/ServedBox.h"

#include <future>

namespace tolvan::testing {

ServedBox::ServedBox(const std::filesystem::path& folder, std::shared_ptr<DeviceStore> devices,
                     Daemon::RouteRegistration routes)
    : adminSocket((folder / "sock" / "tolvand.sock").string()),
      agentSocket((folder / "sock" / "agent.sock").string()),
      daemon_(std::make_unique<Daemon>("127.0.0.1", 0, std::move(devices))) {
    daemon_->tcp = false;
    daemon_->socketPath = adminSocket;
    daemon_->agentSocketPath = agentSocket;
    daemon_->addRoutes(std::move(routes));
    std::promise<void> ready;
    std::future<void> up = ready.get_future();
    thread_ = std::thread([this, &ready] {
        try {
            daemon_->run([&ready](std::uint16_t) { ready.set_value(); });
        } catch (...) {
            // If run fails after it reported ready, the promise is already used and set_exception
            // throws; an exception leaving the thread would end the process.
            try {
                ready.set_exception(std::current_exception());
            } catch (const std::future_error&) {
            }
        }
    });
    try {
        up.get();
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a joinable thread
        // terminates the program.
        thread_.join();
        throw;
    }
}

ServedBox::~ServedBox() {
    daemon_->stop();
    thread_.join();
}

}  // namespace tolvan::testing
