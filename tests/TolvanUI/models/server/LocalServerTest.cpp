/*
 * Runs LocalServer against a scripted host whose runs become ready, fail or hold, and checks the
 * state changes, the settings handed to a run and the address it binds. News of a run arrives
 * through queued calls, so the tests wait for a condition while the event loop turns, and drain
 * once more where nothing further may happen. A stop only asks the run to end: hasTask() stays
 * true until it has. The fixture destroys the LocalServer before it checks that no run is left.
 */
#include "TolvanUI/models/server/LocalServer.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::ScriptedServerHost;

using Kind = ServerState::Kind;
using Step = ScriptedServerHost::Step;

// The server runs on a thread of its own; its news reach the GUI thread
// through queued calls, so the test runs the event loop until they came.
bool serverEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

// The message comes from strerror, so a sentence such as "Permission denied (13)" for EACCES is
// put together from the C library's text and the number.
ServerRunEnd failure(int error) { return ServerRunEnd{false, error, std::strerror(error)}; }

struct LocalServerTest : ::testing::Test {
    // Declared before the host, whose initializer reads this path.
    tolvan::testing::TempDir data;
    ScriptedServerHost server{data.path().string()};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
    std::unique_ptr<LocalServer> local;
    std::vector<Kind> states;

    // Building the server is a separate step so that a test can first script the host and store
    // preferences, which the constructor reads. The signal is connected after construction, so
    // states holds changes only and not the initial Stopped.
    void make() {
        local = std::make_unique<LocalServer>(server, box, *prefs, clock);
        QObject::connect(local.get(), &LocalServer::stateChanged, [this] { states.push_back(local->state().kind); });
    }
    // Running alone would not tell a restarted run from the one before it; the host does, as long
    // as the restart changes the bind address. The && also keeps lastRun() from being dereferenced
    // before a run exists.
    bool runningOn(const std::string& host) {
        return serverEventually([&] { return local->state().kind == Kind::Running && local->lastRun()->host == host; });
    }
    void TearDown() override {
        // Reset here and not left to the member destructors: states is declared after local and
        // would be gone first, while the connected lambda still writes to it. The count is read
        // without running the event loop, so destroying the server has to end its run by itself.
        local.reset();
        EXPECT_EQ(server.active(), 0) << "a run outlived its server";
    }
};

TEST_F(LocalServerTest, StartsOnLoopbackOnceWhateverTheCallsWhileItRuns) {
    make();
    local->start();
    EXPECT_EQ(local->state().kind, Kind::Starting);
    local->start();
    ASSERT_TRUE(runningOn("127.0.0.1"));
    local->start();
    // Gives a wrongly queued second run the chance to appear before the runs are counted. The
    // calls to start() came once while Starting and once while Running.
    ManualClock::drain();

    ASSERT_EQ(server.runs().size(), 1u);
    const ServerRunSettings run = server.runs().front();
    EXPECT_EQ(run.port, LocalServer::kDefaultPort);
    EXPECT_FALSE(run.https);
    EXPECT_EQ(run.agentSocketPath, (data.path() / "sock" / "agent.sock").string());
    // A loopback run is plain HTTP, so no certificate identity is loaded for it.
    EXPECT_FALSE(local->identity());
    EXPECT_EQ(states, (std::vector<Kind>{Kind::Starting, Kind::Running}));

    local->stop();
    ASSERT_TRUE(serverEventually([&] { return !local->hasTask(); }));
    EXPECT_EQ(local->state().kind, Kind::Stopped);
}

TEST_F(LocalServerTest, RemoteAccessRestartsARunningServerUnderTheNewSetting) {
    make();
    local->start();
    ASSERT_TRUE(runningOn("127.0.0.1"));

    // Drops the Starting and Running of the first start, so the list below holds the restart
    // alone.
    states.clear();
    local->setRemoteAccess(true);
    ASSERT_TRUE(runningOn("::"));
    EXPECT_EQ(states, (std::vector<Kind>{Kind::Stopped, Kind::Starting, Kind::Running}));
    EXPECT_TRUE(local->lastRun()->https);
    EXPECT_EQ(local->identity(), std::string(64, 'a'));
    EXPECT_EQ(prefs->boolValue(QString::fromLatin1(LocalServer::kRemoteAccessKey)), true);

    // Writing the same value still restarts; off again binds loopback, and
    // the identity stays.
    local->setRemoteAccess(true);
    // The host is "::" before and after this restart, so runningOn could be satisfied by the old
    // run. The third entry in runs() together with Running identifies the new one.
    ASSERT_TRUE(serverEventually([&] { return server.runs().size() == 3 && local->state().kind == Kind::Running; }));
    local->setRemoteAccess(false);
    ASSERT_TRUE(runningOn("127.0.0.1"));
    EXPECT_FALSE(local->lastRun()->https);
    EXPECT_TRUE(local->identity());
    // The four runs are loopback, "::" twice, and loopback again.
    EXPECT_EQ(server.runs().size(), 4u);
}

TEST_F(LocalServerTest, RemoteAccessWhileStoppedOrFailedOnlyStoresTheSetting) {
    server.script({Step::Kind::Fail, failure(EACCES)});
    make();
    local->setRemoteAccess(true);
    EXPECT_EQ(local->state().kind, Kind::Stopped);
    EXPECT_TRUE(server.runs().empty());

    // Switched off again so that the scripted failure hits a plain loopback start; the change to
    // true further down then meets the Failed state.
    local->setRemoteAccess(false);
    local->start();
    ASSERT_TRUE(serverEventually([&] { return local->state().kind == Kind::Failed; }));
    local->setRemoteAccess(true);
    // A restart would arrive through the event loop, so it gets its turn before the run count is
    // checked.
    ManualClock::drain();
    EXPECT_EQ(local->state().kind, Kind::Failed);
    EXPECT_EQ(server.runs().size(), 1u);
    EXPECT_EQ(prefs->boolValue(QString::fromLatin1(LocalServer::kRemoteAccessKey)), true);

    // The setting is read back by the next program start.
    LocalServer again(server, box, *prefs, clock);
    EXPECT_TRUE(again.remoteAccess());
}

TEST_F(LocalServerTest, FailuresEndInTheirSentenceAndOnlyMissingIPv6TriesIPv4) {
    const struct Case {
        const char* name;
        ServerRunEnd end;
        std::optional<ServerPortHolder> holder;
        std::vector<Kind> states;
        QString sentence;
        std::optional<QString> advice;
        std::vector<std::string> hosts;
    } cases[] = {
        {"port held by a known program",
         failure(EADDRINUSE),
         ServerPortHolder{"Foo", 501},
         {Kind::Starting, Kind::Failed},
         QStringLiteral("Port 6868 is in use by Foo (pid 501)."),
         QStringLiteral("Quit it, then turn the server on."),
         {"::"}},
        {"port held by someone unknown",
         failure(EADDRINUSE),
         std::nullopt,
         {Kind::Starting, Kind::Failed},
         QStringLiteral("Port 6868 is in use by another app."),
         std::nullopt,
         {"::"}},
        {"no IPv6 on this computer",
         failure(EAFNOSUPPORT),
         std::nullopt,
         {Kind::Starting, Kind::Failed, Kind::Starting, Kind::Running},
         {},
         std::nullopt,
         {"::", "0.0.0.0"}},
        {"IPv6 address not available",
         failure(EADDRNOTAVAIL),
         std::nullopt,
         {Kind::Starting, Kind::Failed, Kind::Starting, Kind::Running},
         {},
         std::nullopt,
         {"::", "0.0.0.0"}},
        {"a refusal is not about IPv6",
         failure(EACCES),
         std::nullopt,
         {Kind::Starting, Kind::Failed},
         QStringLiteral("Couldn't start the server: Permission denied (13)."),
         std::nullopt,
         {"::"}},
        {"no error number",
         ServerRunEnd{false, std::nullopt, "the agent socket folder belongs to another user."},
         std::nullopt,
         {Kind::Starting, Kind::Failed},
         QStringLiteral("Couldn't start the server: the agent socket folder belongs to another user."),
         std::nullopt,
         {"::"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host and server for each case, because a server that has met missing IPv6
        // remembers it and would skip "::" in the next case.
        ScriptedServerHost host(data.path().string());
        host.script({Step::Kind::Fail, c.end});
        host.setPortHolder(c.holder);
        // Stored before construction, when the setting is read. With remote access on, the first
        // bind goes to "::", the only address here from which there is a fallback.
        prefs->setBool(QString::fromLatin1(LocalServer::kRemoteAccessKey), true);
        // This local hides the fixture's server member, which is the host; inside the loop the
        // host is called host.
        LocalServer server(host, box, *prefs, clock);
        std::vector<Kind> seen;
        QObject::connect(&server, &LocalServer::stateChanged, [&] { seen.push_back(server.state().kind); });

        server.start();
        // Waits for as many changes as expected. The drain that follows brings out surplus ones,
        // such as a fallback after EACCES, so the comparison can fail on them.
        ASSERT_TRUE(serverEventually([&] { return seen.size() >= c.states.size(); }));
        ManualClock::drain();
        EXPECT_EQ(seen, c.states);
        std::vector<std::string> hosts;
        for (const auto& run : host.runs()) hosts.push_back(run.host);
        EXPECT_EQ(hosts, c.hosts);
        if (c.states.back() == Kind::Failed) {
            EXPECT_EQ(server.state().failure->sentence, c.sentence);
            EXPECT_EQ(server.state().failure->advice, c.advice);
            EXPECT_FALSE(server.hasTask());
        } else {
            EXPECT_TRUE(server.ipv6Refused());
            // From now on every start goes to IPv4 at once.
            server.stop();
            ASSERT_TRUE(serverEventually([&] { return !server.hasTask(); }));
            server.start();
            // Run one failed on "::", run two was the fallback, and run three must be on IPv4
            // without another attempt at "::".
            ASSERT_TRUE(serverEventually([&] { return host.runs().size() == 3; }));
            EXPECT_EQ(host.runs().back().host, "0.0.0.0");
        }
    }
}

TEST_F(LocalServerTest, ABrokenIdentityFailsWithoutARun) {
    server.setIdentity(std::nullopt, "/data/tls/key.pem is not a P-256 key (bad): move it away to make a new one");
    prefs->setBool(QString::fromLatin1(LocalServer::kRemoteAccessKey), true);
    make();
    local->start();
    // Checked without waiting: the identity is needed before a run is begun, so start() itself
    // ends in Failed.
    EXPECT_EQ(local->state().kind, Kind::Failed);
    // The host's reason is set behind a fixed opening and gets a full stop.
    EXPECT_EQ(local->state().failure->sentence,
              QStringLiteral("No HTTPS certificate for remote access: /data/tls/key.pem is not a P-256 key (bad): "
                             "move it away to make a new one."));
    EXPECT_FALSE(local->hasTask());
    EXPECT_TRUE(local->remoteAccess());
    EXPECT_TRUE(server.runs().empty());
}

TEST_F(LocalServerTest, AStopWhileStartingNeverFallsBackToIPv4) {
    // The run never becomes ready and, once stopped, ends with an error that
    // would otherwise mean "no IPv6".
    server.script({Step::Kind::Hold, failure(EAFNOSUPPORT)});
    prefs->setBool(QString::fromLatin1(LocalServer::kRemoteAccessKey), true);
    make();
    local->start();
    // Waits until the host is really inside the run, so that the stop meets a started run and the
    // scripted error is what ends it.
    ASSERT_TRUE(serverEventually([&] { return server.active() == 1; }));
    local->stop();
    ASSERT_TRUE(serverEventually([&] { return !local->hasTask(); }));
    ManualClock::drain();
    EXPECT_EQ(local->state().kind, Kind::Stopped);
    EXPECT_FALSE(local->ipv6Refused());
    EXPECT_EQ(server.runs().size(), 1u);
}

TEST_F(LocalServerTest, AStopDropsTheRestartARemoteAccessChangeQueued) {
    make();
    local->start();
    ASSERT_TRUE(runningOn("127.0.0.1"));
    local->setRemoteAccess(true);  // cancels the run and queues a start after its end
    // The event loop does not turn between these two calls, so the end of the first run has not
    // been handled and the start is still waiting when the stop arrives.
    local->stop();
    ASSERT_TRUE(serverEventually([&] { return !local->hasTask(); }));
    ManualClock::drain();
    EXPECT_EQ(local->state().kind, Kind::Stopped);
    EXPECT_EQ(server.runs().size(), 1u);
}

TEST_F(LocalServerTest, AgentSocketIsLeftOutWhenItsPathIsTooLong) {
    const std::string base = "/tmp/";
    // 103 bytes fit a unix socket path, 104 do not.
    const std::string fits = base + std::string(103 - base.size() - std::string("/sock/agent.sock").size(), 'f');
    // The shorter folder is 5 bytes of base and 82 of filler; with the 16 bytes of
    // "/sock/agent.sock" that makes 103. One more letter makes 104.
    const std::string tooLong = fits + "g";
    ScriptedServerHost fitting(fits), notFitting(tooLong);
    // The path is settled without starting a server, so temporary objects are enough.
    EXPECT_EQ(LocalServer(fitting, box, *prefs, clock).agentSocketPath(), fits + "/sock/agent.sock");
    EXPECT_FALSE(LocalServer(notFitting, box, *prefs, clock).agentSocketPath());
}

TEST_F(LocalServerTest, QuitStopsTheRunAndRemovesALeftoverAgentSocket) {
    make();
    local->start();
    ASSERT_TRUE(runningOn("127.0.0.1"));

    // A socket file at the agent path, as a run that did not end would leave.
    std::filesystem::create_directories(data.path() / "sock");
    // The dereference relies on the temporary folder being short enough for a socket path.
    const std::string path = *local->agentSocketPath();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the last byte is never written, so the path stays terminated even
    // if it were cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket file, and closing the descriptor does not remove it, which leaves
    // the file behind as needed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    local->shutdown();
    // Read straight after the call: shutdown() returns only once the run has ended, unlike stop().
    EXPECT_EQ(server.active(), 0);
    // symlink_status looks at the directory entry itself and does not follow a link.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));

    // A regular file in its place is not the box's socket and stays.
    std::ofstream(path) << "mine";
    // A second shutdown with no run left is allowed and goes through the socket clean-up again.
    local->shutdown();
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tolvan::ui
