// The ports the test servers start on: no two test processes are handed the
// same one, and a server whose port someone else takes between the pick and
// the start still comes up, on another port.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LoopbackPorts.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/PostgresServer.h"

namespace tolvan::testing {
namespace {

// Reservations made by each of the two processes. Their ports take 64 * 2 = 128 bytes, little
// enough for one write to a pipe to go through whole.
constexpr int kReservations = 64;

// The reservations go into the caller's vector, because a port is held only as long as its
// reservation object lives. The caller has to keep that vector for as long as the returned ports
// must stay reserved.
std::vector<std::uint16_t> reserve(std::vector<LoopbackPortReservation>& held) {
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < kReservations; ++i) {
        held.emplace_back();
        ports.push_back(held.back().port());
    }
    return ports;
}

// Both processes have to hold their ports at the same time, or a reused port would prove nothing.
// The child reserves first, sends its ports through one pipe and then waits on the other; the
// parent reserves its own after reading them and only then lets the child go.
TEST(LoopbackPorts, TwoProcessesNeverHoldTheSamePort) {
    int ports[2];
    int release[2];
    ASSERT_EQ(::pipe(ports), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Holds its reservations until the parent is done with its own.
        ::close(ports[0]);
        ::close(release[1]);
        std::vector<LoopbackPortReservation> held;
        const std::vector<std::uint16_t> mine = reserve(held);
        const bool sent = ::write(ports[1], mine.data(), mine.size() * sizeof mine[0]) ==
                          static_cast<ssize_t>(mine.size() * sizeof mine[0]);
        char end;
        // Nothing is ever written to this pipe. The read returns at end of file, once the parent
        // closes its write end, and that works only because the child closed its own copy of that
        // end above.
        [[maybe_unused]] const auto got = ::read(release[0], &end, 1);
        ::_exit(sent ? 0 : 1);
    }
    ::close(ports[1]);
    ::close(release[0]);
    std::vector<std::uint16_t> theirs(kReservations);
    std::size_t got = 0;
    const auto bytes = theirs.size() * sizeof theirs[0];
    // A read from a pipe may return fewer bytes than asked for, so this gathers until all have
    // come. It also ends if the child dies early, since its write end is then closed.
    while (got < bytes) {
        const ssize_t n = ::read(ports[0], reinterpret_cast<char*>(theirs.data()) + got, bytes - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    std::vector<LoopbackPortReservation> held;
    const std::vector<std::uint16_t> mine = reserve(held);
    ::close(release[1]);
    ::close(ports[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the child is released and reaped, so that a failure here leaves no
    // process behind.
    ASSERT_EQ(got, bytes) << "the other process sent no ports";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<std::uint16_t> all;
    for (const auto port : theirs) all.insert(port);
    for (const auto port : mine) all.insert(port);
    EXPECT_EQ(std::count(theirs.begin(), theirs.end(), 0) + std::count(mine.begin(), mine.end(), 0), 0);
    // A set drops duplicates, so 128 entries mean that no port occurs twice, neither between the
    // processes nor within one.
    EXPECT_EQ(all.size(), 2u * kReservations) << "a port was reserved twice";
}

TEST(LoopbackPorts, AServerStartThatOnlyFindsItsPortTakenEndsInTime) {
    const struct Case {
        const char* name;
        std::chrono::steady_clock::duration deadline;
        // The number of calls expected before giving up. With a deadline of zero it is still 1:
        // the first start is made before the deadline can end the attempts.
        std::size_t starts;
    } cases[] = {
        {"within the deadline, the bounded number of starts", std::chrono::minutes(2), kServerStartAttempts},
        {"past the deadline, no further start", std::chrono::seconds(0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> given;
        try {
            startOnReservedPort(
                [&](std::uint16_t port) {
                    given.push_back(port);
                    // Every start reports its port as taken, so the only way out is the exception
                    // below.
                    return ServerStart::PortTaken;
                },
                c.deadline);
            ADD_FAILURE() << "a start that never found its port answered a server";
        } catch (const std::runtime_error& error) {
            // The message has to name the first port that was tried.
            EXPECT_NE(std::string(error.what()).find(std::to_string(given.front())), std::string::npos) << error.what();
        }
        EXPECT_EQ(given.size(), c.starts);
        EXPECT_EQ(std::set<std::uint16_t>(given.begin(), given.end()).size(), given.size()) << "a port given twice";
    }
}

TEST(LoopbackPorts, AMariaDBServerWhosePortIsTakenStartsOnAnother) {
    if (auto why = MariaDBServer::unavailable()) GTEST_SKIP() << "no MariaDB server: " << *why;
    // Has to exist before the server, so that it sees the server's first pick and takes that port.
    // The server then needs a second pick, and picks()[1] is the port it ends up on.
    FirstPickTaken taken;
    MariaDBServer server;
    ASSERT_EQ(taken.picks().size(), 2u) << "the server did not start again after its port was taken";
    EXPECT_EQ(server.port(), taken.picks()[1]);
    EXPECT_TRUE(loopbackAccepts(server.port()));
    EXPECT_NO_THROW(server.rootSQL("select 1;"));
}

TEST(LoopbackPorts, APostgresServerWhosePortIsTakenStartsOnAnother) {
    FirstPickTaken taken;
    // The server is shared by the whole process. If an earlier test already started it, no port is
    // picked here and there is nothing to check, hence the second skip.
    PostgresServer* server = PostgresServer::shared();
    if (server == nullptr) GTEST_SKIP() << PostgresServer::unavailableReason();
    if (taken.picks().empty()) GTEST_SKIP() << "this process's server was started before the test";
    ASSERT_EQ(taken.picks().size(), 2u) << "the server did not start again after its port was taken";
    EXPECT_EQ(server->port(), taken.picks()[1]);
    EXPECT_TRUE(loopbackAccepts(static_cast<std::uint16_t>(server->port())));
    EXPECT_GT(server->postmasterPid(), 0);
}

}  // namespace
}  // namespace tolvan::testing
