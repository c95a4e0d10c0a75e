#pragma once
// One running box for the HTTP harnesses: the real server and the real router
// of each listener kind (TCP with its host and key checks, the admin socket,
// the agent socket), fed raw request bytes over a real connection. The
// routes are the pairing and device routes, the agent notices and a probe
// family that decodes path parameters, query items, headers and a record
// body without touching anything; routes that run commands or write files
// stay out, as the fuzzer would drive them at random. The box lives in a
// temporary data folder for the whole run.

#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "TolvanCore/devices/DeviceKind.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/server/Daemon.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/SocketConnect.h"

namespace tolvan::fuzz {

// The paired device's key, written into the seeds' Authorization headers.
inline constexpr std::string_view kFuzzDeviceKey = "tbk_00000000000000a1_0123456789abcdef0123456789abcdef";

class FuzzBox {
public:
    FuzzBox() {
        // libFuzzer's time-out alarm only counts on the thread that runs the
        // inputs; the box's threads, which inherit this mask, leave it to that one.
        sigset_t alarm, before;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, &before);
        char pattern[] = "/tmp/tolvan-fuzz-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        dir_ = pattern;
        DeviceStore::FileContent content;
        content.devices.push_back({.id = "00000000000000a1",
                                   .name = "Pad",
                                   .kind = DeviceKind::Ipad,
                                   .keyHash = DeviceStore::keyHash(kFuzzDeviceKey),
                                   .pairedAt = Timestamp{0}});
        writeFileAtomically(dir_ / "devices.json", encodeJson(content, true));
        services_ = std::make_unique<DaemonServices>(dir_, std::make_shared<testing::MemorySecretStore>(), "Box");
        daemon_ = std::make_unique<Daemon>("127.0.0.1", 0, services_->devices);
        daemon_->socketPath = (dir_ / "sock" / "tolvand.sock").string();
        daemon_->agentSocketPath = (dir_ / "sock" / "agent.sock").string();
        daemon_->addRoutes([this](Daemon::Listener listener, RouteGroup& v1) {
            registerDeviceRoutes(listener, v1, *services_,
                                 [this](const std::string& secret) { return daemon_->setups(secret); });
            if (listener == Daemon::Listener::Agent) registerAgentRoutes(v1, services_->signals, services_->git);
            registerProbeRoutes(v1);
        });
        std::promise<std::uint16_t> ready;
        auto readyFuture = ready.get_future();
        thread_ = std::thread([this, &ready] {
            try {
                daemon_->run([&ready](std::uint16_t port) { ready.set_value(port); });
            } catch (...) {
                std::abort();
            }
        });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        port_ = readyFuture.get();
    }

    ~FuzzBox() {
        daemon_->stop();
        thread_.join();
        daemon_.reset();
        services_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    FuzzBox(const FuzzBox&) = delete;
    FuzzBox& operator=(const FuzzBox&) = delete;

    // The answer bytes to one connection that sends `bytes` and then ends
    // its side; the server answers what it read and closes.
    std::string exchange(Daemon::Listener listener, std::string_view bytes) const {
        const int fd = connectTo(listener);
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the server refused early and closed
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        std::string answer;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            answer.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return answer;
    }

private:
    static void registerProbeRoutes(RouteGroup& v1) {
        RouteGroup probe = v1.group("/probe/:area");
        probe.get("/items/:id", [](RequestContext& context) {
            nlohmann::json echo;
            echo["area"] = context.pathParam("area");
            echo["id"] = context.pathParam("id");
            for (const auto& [name, value] : context.queryItems()) echo["query"][name] = value;
            echo["limit"] = context.query("limit").value_or("");
            echo["agent"] = context.header("User-Agent").value_or("");
            return jsonResponse(echo);
        });
        probe.post("/query", [](RequestContext& context) { return jsonResponse(decodeBody<QueryRequest>(context)); });
    }

    // The box stopped answering: a fault of the server, never of the input.
    [[noreturn]] static void failed(const std::string& what) {
        std::fprintf(stderr, "%s failed: %s\n", what.c_str(), std::strerror(errno));
        std::abort();
    }

    int connectTo(Daemon::Listener listener) const {
        if (listener == Daemon::Listener::Tcp) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0) failed("opening a TCP socket");
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port_);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (!tolvan::testing::connectThroughSignals(fd, reinterpret_cast<const sockaddr*>(&address),
                                                        sizeof address))
                failed("connecting to the TCP listener");
            return fd;
        }
        const std::string path = listener == Daemon::Listener::Admin ? *daemon_->socketPath : *daemon_->agentSocketPath;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) failed("opening a unix socket");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (!tolvan::testing::connectThroughSignals(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address))
            failed("connecting to " + path);
        return fd;
    }

    std::filesystem::path dir_;
    std::unique_ptr<DaemonServices> services_;
    std::unique_ptr<Daemon> daemon_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};

// The box stays up for the whole run and is stopped, and its folder
// removed, when the program exits.
inline const FuzzBox& fuzzBox() {
    static const FuzzBox box;
    return box;
}

}  // namespace tolvan::fuzz
