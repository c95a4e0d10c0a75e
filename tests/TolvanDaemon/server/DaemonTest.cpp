/*
 * Starts the daemon inside the test process and checks what its TCP port, admin socket and agent
 * socket answer over real connections. Most tests build a RunningDaemon, whose constructor puts
 * one paired device on disk, adds a few test routes and returns once the run has reported its
 * port. Route handlers and tests share the fixture's flags and counter, so a test can hold a
 * request inside its handler, look at the daemon, then let it go. The other tests build a Daemon
 * directly for a signal, a taken port, no listeners, socket paths and setups.
 */
#include "TolvanDaemon/server/Daemon.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "TolvanCore/client/Health.h"
#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/server/RequestLimiter.h"
#include "TolvanDaemon/util/LongPoll.h"
#include "tests/TolvanDaemon/http/HttpTestClient.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OnceFlag.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::HttpAnswer;
using testing::HttpTestClient;

// A daemon with TCP on 127.0.0.1 (a free port) and both sockets in a fresh
// folder, running on its own thread; a test route family shows which
// listener answered and can hold requests or wait as a long poll.
class RunningDaemon {
public:
    // The order matters: the device file is written before the store opens, and every daemon field
    // and route is set before the thread starts the run.
    explicit RunningDaemon(std::function<void(Daemon&)> configure = {}) {
        DeviceStore::FileContent content;
        // The file carries only the hash of the key, while the fixture keeps the plain key for
        // tests to send. The id is the same one the key is made from.
        content.devices.push_back({.id = "00000000000000a1",
                                   .name = "Pad",
                                   .kind = DeviceKind::Ipad,
                                   .keyHash = DeviceStore::keyHash(key),
                                   .pairedAt = Timestamp{0}});
        // The store opened on the next line reads this folder, so the device has to be on disk by
        // now.
        writeFileAtomically(dir / "devices.json", encodeJson(content, true));
        // Port 0 lets the system pick a free port; the real number comes back through the callback
        // given to run().
        daemon = std::make_unique<Daemon>("127.0.0.1", 0, DeviceStore::open(dir.path(), "Box"));
        daemon->clock = &clock;
        daemon->socketPath = (dir / "sock" / "tolvand.sock").string();
        daemon->agentSocketPath = (dir / "sock" / "agent.sock").string();
        // The name is fixed when the routes are built for a listener, so the answer of /whoami
        // shows which listener's routes served the request.
        daemon->addRoutes([this](Daemon::Listener listener, RouteGroup& v1) {
            const char* name = listener == Daemon::Listener::Tcp     ? "tcp"
                               : listener == Daemon::Listener::Admin ? "admin"
                                                                     : "agent";
            v1.get("/whoami", [name](RequestContext& ctx) {
                return jsonResponse(Json{{"listener", name}, {"origin", ctx.origin()}});
            });
            if (listener != Daemon::Listener::Tcp) {
                v1.post("/agents/notify", [](RequestContext&) { return Response{.status = 204}; });
            }
            // Answers 204 whatever the repository and deletes nothing, so any other status for
            // this path was decided outside the handler.
            v1.del("/repos/:repo", [](RequestContext&) { return Response{.status = 204}; });
            v1.get("/db/:id/export", [this](RequestContext&) {
                // Counted before the wait, so a test that sees the count knows the request has
                // reached this handler and holds its place until release is set.
                held.fetch_add(1);
                holding.notify_all();
                release.wait();
                return Response{.status = 204};
            });
            v1.get("/poll", [this](RequestContext& ctx) {
                std::mutex mutex;
                // Nothing notifies this variable and the predicate below stays false, so an answer
                // that comes long before the 10 minutes shows that the stop token ended the wait.
                std::condition_variable_any never;
                std::unique_lock lock(mutex);
                pollEntered.set();
                const bool changed = waitForChange(never, lock, ctx.stopToken(), 10min, [] { return false; });
                return jsonResponse(Json{{"changed", changed}});
            });
        });
        // Runs after the fixture's own settings, so a test can override any of them, and before
        // the thread exists, so it needs no locking.
        if (configure) configure(*daemon);
        std::promise<std::uint16_t> ready;
        auto readyFuture = ready.get_future();
        thread = std::thread([this, &ready] {
            try {
                daemon->run([&ready](std::uint16_t port) { ready.set_value(port); });
            } catch (...) {
                try {
                    ready.set_exception(std::current_exception());
                } catch (const std::future_error&) {
                    failure = std::current_exception();
                }
            }
        });
        port = readyFuture.get();
    }
    // Release comes first, because an export handler still waiting on it would keep its request
    // open while the daemon stops. A test may already have stopped the daemon and joined the
    // thread itself; stop() is then called a second time and the join is skipped.
    ~RunningDaemon() {
        release.set();
        daemon->stop();
        if (thread.joinable()) thread.join();
    }

    // Waits at most 30 s for the given number of export requests to have entered their handler.
    // The count never goes down, so it covers entries since the start, not requests still open.
    void waitHeld(int count) {
        std::unique_lock lock(heldMutex);
        holding.wait_for(lock, 30s, [&] { return held.load() >= count; });
    }

    testing::TempDir dir;
    testing::FakeClock clock;
    const std::string key = DeviceKey::make("00000000000000a1");
    // Declared after dir and clock, so it is destroyed before the folder and before the clock it
    // holds a pointer to.
    std::unique_ptr<Daemon> daemon;
    std::thread thread;
    std::exception_ptr failure;
    std::uint16_t port = 0;
    testing::OnceFlag release, pollEntered;
    std::atomic<int> held{0};
    std::mutex heldMutex;
    std::condition_variable holding;
};

// The line break is part of the value, which makes it a whole header line ready to be put into a
// request.
std::string bearer(const std::string& key) { return "Authorization: Bearer " + key + "\r\n"; }

TEST(Daemon, HealthOverTcpTellsNothingWithoutAKey) {
    RunningDaemon box;
    auto plain = HttpTestClient::tcp(box.port).request("GET", "/health");
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.body, "{}");

    auto keyed = HttpTestClient::tcp(box.port).request("GET", "/health", {}, bearer(box.key));
    EXPECT_EQ(keyed.status, 200);
    EXPECT_EQ(decodeJson<Health>(keyed.body), Health::current("Box"));

    // One extra character makes the key unknown, and outside /health that means a 401 rather than
    // a reduced answer.
    auto wrong = HttpTestClient::tcp(box.port).request("GET", "/v1/whoami", {}, bearer(box.key + "0"));
    EXPECT_EQ(wrong.status, 401);

    auto device = HttpTestClient::tcp(box.port).request("GET", "/v1/whoami", {}, bearer(box.key));
    EXPECT_EQ(parseJson(device.body), (Json{{"listener", "tcp"}, {"origin", "Pad (127.0.0.1)"}}));
}

TEST(Daemon, DisconnectingADeviceClosesItsConnection) {
    RunningDaemon box;
    auto client = HttpTestClient::tcp(box.port);
    EXPECT_EQ(client.request("GET", "/v1/whoami", {}, bearer(box.key)).status, 200);
    // Read while the client still holds its connection open after the first answer. The client
    // lives to the end of the test, so the close seen below comes from the daemon's side.
    EXPECT_TRUE(box.daemon->devices()->device("00000000000000a1")->online);
    box.daemon->devices()->disconnect("00000000000000a1");
    EXPECT_TRUE(client.serverClosed());
}

TEST(Daemon, SocketsAnswerTheFullHealthAndTheirOwnRoutes) {
    RunningDaemon box;
    for (const char* file : {"tolvand.sock", "agent.sock"}) {
        SCOPED_TRACE(file);
        const auto path = box.dir / "sock" / file;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type bits, leaving the permissions: read and write for the owner
        // alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        auto health = HttpTestClient::unix(path).request("GET", "/health");
        EXPECT_EQ(decodeJson<Health>(health.body), Health::current("Box"));
    }
    // The fixture only names this folder and never creates it, so its mode is the daemon's doing.
    struct stat folder {};
    ASSERT_EQ(::stat((box.dir / "sock").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    auto admin = HttpTestClient::unix(box.dir / "sock" / "tolvand.sock").request("GET", "/v1/whoami");
    EXPECT_EQ(parseJson(admin.body), (Json{{"listener", "admin"}, {"origin", "admin socket"}}));
    // The notice route exists on the sockets only; a missing route is the
    // framework's bare 404.
    EXPECT_EQ(HttpTestClient::unix(box.dir / "sock" / "tolvand.sock").request("POST", "/v1/agents/notify").status, 204);
    // Sent with a valid key, so the 404 means the route is absent on TCP and not that the caller
    // was refused.
    auto onTcp = HttpTestClient::tcp(box.port).request("POST", "/v1/agents/notify", {}, bearer(box.key));
    EXPECT_EQ(onTcp.status, 404);
    EXPECT_EQ(onTcp.body, "");
}

TEST(Daemon, AdminSocketAnswersOnlyItsOwnUser) {
    // A test can't easily connect as another user, so the expected user is moved instead: with uid
    // 1000 the daemon expects 1001, and the client arriving as 1000 is refused. Even /health,
    // which TCP answers without a key, gets the 403.
    RunningDaemon box([](Daemon& d) { d.socketUser = ::getuid() + 1; });
    for (const char* file : {"tolvand.sock", "agent.sock"}) {
        SCOPED_TRACE(file);
        auto answer = HttpTestClient::unix(box.dir / "sock" / file).request("GET", "/health");
        EXPECT_EQ(answer.status, 403);
        EXPECT_EQ(parseJson(answer.body)["error"]["message"], "the socket only answers its own user");
    }
}

TEST(Daemon, AgentSocketRefusesWrites) {
    RunningDaemon box;
    const auto agent = box.dir / "sock" / "agent.sock";
    const struct {
        const char* method;
        const char* target;
        int status;
    } cases[] = {
        {"GET", "/v1/whoami", 200},      {"HEAD", "/v1/whoami", 200}, {"POST", "/v1/agents/notify", 204},
        {"DELETE", "/v1/repos/r1", 403}, {"POST", "/v1/pair", 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        auto client = HttpTestClient::unix(agent);
        // An answer to HEAD can announce a length but carries no body, so the reader has to be
        // told not to wait for one.
        client.send(HttpTestClient::requestText(c.method, c.target));
        EXPECT_EQ(client.readAnswer(std::string_view(c.method) == "HEAD").status, c.status);
    }
    // The same request passes on the admin socket, which shows that the 403 above belongs to the
    // agent socket and not to the route.
    EXPECT_EQ(HttpTestClient::unix(box.dir / "sock" / "tolvand.sock").request("DELETE", "/v1/repos/r1").status, 204);
}

TEST(Daemon, LoopbackTcpChecksTheHostHeader) {
    RunningDaemon box;
    const struct {
        const char* host;
        // The port in these headers is fixed while the daemon's is picked by the system, so the
        // 200s depend on the loopback name alone. A foreign host gets 403, an empty one 400.
        int status;
    } cases[] = {{"localhost:6868", 200}, {"[::1]:6868", 200}, {"192.168.1.20:6868", 403}, {"", 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        auto client = HttpTestClient::tcp(box.port);
        client.send(std::string("GET /health HTTP/1.1\r\nHost: ") + c.host + "\r\n\r\n");
        EXPECT_EQ(client.readAnswer().status, c.status);
    }
}

TEST(Daemon, LimiterRefusesTheThirdExportOfOneClient) {
    RunningDaemon box;
    // Futures from std::async wait for their task when destroyed, and these go before box, whose
    // destructor would set release. Until release is set below, use EXPECT rather than ASSERT: an
    // early return would block here on the held requests.
    std::vector<std::future<HttpAnswer>> running;
    for (int i = 0; i < 2; ++i) {
        // The async policy gives each request a thread of its own; a deferred one would not start
        // before get(), and the wait below would run out.
        running.push_back(std::async(std::launch::async, [&] {
            return HttpTestClient::unix(box.dir / "sock" / "tolvand.sock").request("GET", "/v1/db/c1/export");
        }));
    }
    // Both slots must be taken before the next request, or that one could get a slot and be held
    // itself.
    box.waitHeld(2);
    // Another connection id on the same socket still counts against the same client, so this is
    // the third export: two are held and the limit is 2.
    auto refused = HttpTestClient::unix(box.dir / "sock" / "tolvand.sock").request("GET", "/v1/db/c2/export");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.header("Retry-After"), "1");
    EXPECT_EQ(parseJson(refused.body)["error"]["message"], "too many export requests at once (2), try again in 1 s");
    // Another client (the agent socket), and the health route, still get in.
    EXPECT_EQ(HttpTestClient::unix(box.dir / "sock" / "agent.sock").request("GET", "/v1/whoami").status, 200);
    EXPECT_EQ(HttpTestClient::unix(box.dir / "sock" / "tolvand.sock").request("GET", "/health").status, 200);
    EXPECT_EQ(box.daemon->limiter()->inFlight(RequestLimiter::Kind::Export, "socket"), 2);

    box.release.set();
    for (auto& r : running) EXPECT_EQ(r.get().status, 204);
    // A slot is held until the answer's last byte is written, and the server
    // learns that only after the client may already have read it: wait for
    // the write to complete rather than race it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (box.daemon->limiter()->inFlight(RequestLimiter::Kind::Export, "socket") != 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Reports a slot that was still taken when the 10 s ran out, since the loop itself ends
    // silently.
    EXPECT_EQ(box.daemon->limiter()->inFlight(RequestLimiter::Kind::Export, "socket"), 0);
}

TEST(Daemon, StopEndsALongPollAtOnceAndSavesTheDevices) {
    auto box = std::make_unique<RunningDaemon>();
    auto poll = std::async(std::launch::async, [&] {
        return HttpTestClient::unix(box->dir / "sock" / "tolvand.sock").request("GET", "/v1/poll");
    });
    ASSERT_TRUE(box->pollEntered.wait());
    // Removed while the daemon runs, so finding the file again at the end proves that stopping
    // wrote it.
    std::filesystem::remove(box->dir / "devices.json");
    box->daemon->stop();
    const HttpAnswer answer = poll.get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(parseJson(answer.body), (Json{{"changed", false}}));
    // The files are checked only once the run has returned, because its last steps happen on that
    // thread.
    box->thread.join();
    EXPECT_TRUE(std::filesystem::exists(box->dir / "devices.json"));
    EXPECT_FALSE(std::filesystem::exists(box->dir / "sock" / "tolvand.sock"));
}

TEST(Daemon, SigtermStopsARunGracefully) {
    testing::TempDir dir;
    Daemon daemon("127.0.0.1", 0, DeviceStore::open(dir.path(), "Box"));
    daemon.tcp = false;
    daemon.socketPath = (dir / "sock" / "tolvand.sock").string();
    std::promise<void> ready;
    // Hands over the runner's thread id, so the signal can be sent to that thread rather than to
    // the process.
    std::promise<pthread_t> self;
    std::thread runner([&] {
        self.set_value(::pthread_self());
        daemon.serve(true, [&](std::uint16_t) { ready.set_value(); });
    });
    const pthread_t target = self.get_future().get();
    // The run has to be up before the signal goes out: by default SIGTERM would end the whole test
    // process.
    ready.get_future().get();
    // Aimed at the run's own thread, which blocks the signal and reads it.
    ASSERT_EQ(::pthread_kill(target, SIGTERM), 0);
    runner.join();
    EXPECT_TRUE(std::filesystem::exists(dir / "devices.json"));
}

TEST(Daemon, PortInUseFailsTheRunAndEndsTheOtherListeners) {
    namespace net = boost::asio;
    net::io_context io;
    // Held open for the whole test, so the port stays taken while the daemon tries to bind it.
    net::ip::tcp::acceptor taken(io, net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    const std::uint16_t port = taken.local_endpoint().port();

    testing::TempDir dir;
    Daemon daemon("127.0.0.1", port, DeviceStore::open(dir.path(), "Box"));
    daemon.socketPath = (dir / "sock" / "tolvand.sock").string();
    bool ready = false;
    try {
        // Called on the test's own thread, so a socket listener that kept serving after the failed
        // bind would show up as a hang. The ready callback must not fire when one listener fails.
        daemon.run([&](std::uint16_t) { ready = true; });
        FAIL() << "ran";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EADDRINUSE);
    }
    EXPECT_FALSE(ready);
    EXPECT_TRUE(std::filesystem::exists(dir / "devices.json"));
}

TEST(Daemon, NothingToListenOn) {
    testing::TempDir dir;
    Daemon daemon("127.0.0.1", 0, DeviceStore::open(dir.path(), "Box"));
    // No socket path is set either, which leaves the run without a single listener.
    daemon.tcp = false;
    try {
        daemon.run([](std::uint16_t) {});
        FAIL() << "ran";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.message(), "nothing to listen on: no tcp port and no socket");
    }
}

TEST(DaemonCheckSocketPath, LengthAndFolder) {
    testing::TempDir dir;
    const std::string base = (dir / "s").string() + "/";
    // Pads the file name so that the whole path is exactly at the limit: a base of 40 bytes under
    // a limit of 100 would get 60 letters. The temporary folder's path must itself be shorter than
    // the limit.
    const std::string fits = base + std::string(Daemon::kMaxSocketPathBytes - base.size(), 'a');
    EXPECT_NO_THROW(Daemon::checkSocketPath(fits));
    struct stat info {};
    // The folder did not exist before the check, so the check creates it, open to its owner only.
    ASSERT_EQ(::stat((dir / "s").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    try {
        // One byte past the limit is refused, and the message gives the length of the path, not
        // the limit.
        Daemon::checkSocketPath(fits + "a");
        FAIL() << "accepted";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.message(), "the socket path is too long for a unix socket (" +
                                   std::to_string(Daemon::kMaxSocketPathBytes + 1) +
                                   " bytes), pass a shorter --socket");
    }

    // Existing folders are used as they are: the user's own, and a shared
    // sticky one like /tmp.
    for (const auto& [name, mode] : {std::pair{"real", 0755u}, std::pair{"shared", 01777u}}) {
        SCOPED_TRACE(name);
        // The mode is set in a separate step because the umask would trim the one a new folder
        // gets.
        std::filesystem::create_directory(dir / name);
        ::chmod((dir / name).c_str(), mode);
        EXPECT_NO_THROW(Daemon::checkSocketPath((dir / name / "x.sock").string()));
        ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
        // The wider mask keeps the sticky bit: 01777 masked with 0777 would read as 0777 and hide
        // its loss.
        EXPECT_EQ(info.st_mode & 07777, mode);
    }

    // The link leads to the folder accepted just above, so the refusal is about the link and not
    // its target.
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    try {
        Daemon::checkSocketPath((dir / "link" / "x.sock").string());
        FAIL() << "accepted";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.message(), (dir / "link").string() + " is not a folder");
    }
}

TEST(DaemonSetups, OneSetupWithItsScheme) {
    testing::TempDir dir;
    auto devices = DeviceStore::open(dir.path(), "Box");
    Daemon v6("::1", 6868, devices);
    // Works without a run, from the constructor's host and port. The IPv6 address needs brackets
    // in the URL to keep its colons apart from the port, and a plain http setup has no pin.
    const auto setups = v6.setups("secret");
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].url, "http://[::1]:6868");
    EXPECT_EQ(setups[0].pin, std::nullopt);
    EXPECT_EQ(setups[0].code, "secret");
    EXPECT_EQ(setups[0].boxName, "Box");

    Daemon socketsOnly("127.0.0.1", 6868, devices);
    // Without TCP there is no URL for a device to reach, so the list is empty even though a host
    // and port were given.
    socketsOnly.tcp = false;
    EXPECT_TRUE(socketsOnly.setups("secret").empty());
}

}  // namespace
}  // namespace tolvan
