/*
 * Runs a real daemon on a thread of its own and sends it requests through one of three doors. The
 * constructor fills the data folder, builds the services and the daemon on it, adds the routes and
 * starts the thread, then waits for the TCP port. Once it returns, requests can be sent. The
 * destructor stops the daemon and joins the thread before the members that thread uses are
 * destroyed.
 */
#include "tests/TolvanDaemon/routes/RunningBox.h"

#include <future>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/routes/Routes.h"
#include "tests/TolvanDaemon/support/PairedPad.h"
#include "tests/support/MemorySecretStore.h"

namespace tolvan::testing {

RunningBox::RunningBox(Registration registration, const std::function<void(const std::filesystem::path&)>& prepare,
                       const SecretsFactory& secrets, const std::function<void(Daemon&)>& configure)
    : key(writePairedPad(dir.path())) {
    // The order counts: the initializer of key has already written the paired device, prepare adds
    // its files, and only then are the services built on the folder.
    if (prepare) prepare(dir.path());
    services = std::make_unique<DaemonServices>(
        dir.path(), secrets ? secrets(dir.path()) : std::make_shared<testing::MemorySecretStore>(), "Box");
    // Port 0 lets the system pick a free port, so several boxes can run at once. The real number
    // arrives through the callback given to run().
    daemon = std::make_unique<Daemon>("127.0.0.1", 0, services->devices);
    daemon->socketPath = (dir / "sock" / "tolvand.sock").string();
    daemon->agentSocketPath = (dir / "sock" / "agent.sock").string();
    // This runs after the socket paths are set and could change them, but request() goes on using
    // the two paths under dir.
    if (configure) configure(*daemon);
    if (!registration) {
        // The box's whole route set, as tolvand serves it.
        registration = [this](Daemon::Listener listener, RouteGroup& v1, const DaemonServices& box) {
            registerBoxRoutes(listener, v1, box);
            registerDeviceRoutes(listener, v1, box,
                                 [this](const std::string& secret) { return daemon->setups(secret); });
        };
    }
    // The registration is copied into the function, because the constructor's parameter is gone
    // once the constructor returns.
    daemon->addRoutes(
        [this, registration](Daemon::Listener listener, RouteGroup& v1) { registration(listener, v1, *services); });
    std::promise<std::uint16_t> ready;
    auto readyFuture = ready.get_future();
    thread_ = std::thread([this, &ready] {
        try {
            daemon->run([&ready](std::uint16_t tcpPort) { ready.set_value(tcpPort); });
        } catch (...) {
            try {
                ready.set_exception(std::current_exception());
            } catch (const std::future_error&) {}
        }
    });
    // Waits until the daemon's thread has delivered the port, so request() never sees the initial
    // 0.
    port = readyFuture.get();
}

RunningBox::~RunningBox() {
    // The stop must come first: the thread ends when run() returns, and joining a daemon that
    // still serves would wait forever.
    daemon->stop();
    if (thread_.joinable()) thread_.join();
}

HttpAnswer RunningBox::request(Door door, std::string_view method, std::string_view target, std::string_view body,
                               std::string_view headers) {
    switch (door) {
        case Door::Device:
            // Only TCP carries the key. On the sockets the daemon tells the caller by the socket
            // used. The caller's own headers follow the key's line.
            return HttpTestClient::tcp(port).request(method, target, body,
                                                     "Authorization: Bearer " + key + "\r\n" + std::string(headers));
        case Door::Admin:
            return HttpTestClient::unix(dir / "sock" / "tolvand.sock").request(method, target, body, headers);
        case Door::Agent:
            return HttpTestClient::unix(dir / "sock" / "agent.sock").request(method, target, body, headers);
    }
    // Each Door value returns above, so only a value outside the enum gets here.
    return {};
}

const char* doorName(RunningBox::Door door) {
    switch (door) {
        case RunningBox::Door::Device: return "device";
        case RunningBox::Door::Admin: return "admin socket";
        case RunningBox::Door::Agent: return "agent socket";
    }
    return "";
}

}  // namespace tolvan::testing
