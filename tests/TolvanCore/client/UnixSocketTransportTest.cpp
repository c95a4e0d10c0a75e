/*
 * Runs UnixSocketTransport over socket files in a temporary folder, both with the scripted
 * loopback server and with sockets set up by hand. The hand-made ones bring about states the
 * server cannot script: a path that does not exist, one that is too long, a file without a
 * listener and a full backlog. Their error texts must name the socket path, so that a user can
 * tell which box was meant.
 */
#include "TolvanCore/client/UnixSocketTransport.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::errorOf;
using testing::LoopbackHttpServer;

TEST(UnixSocketTransport, ExchangesWithLengthAndChunkedAnswers) {
    testing::TempDir dir;
    const std::string path = (dir / "admin.sock").string();
    // The second body comes in chunks of 4, 3 and 2 bytes that cut through the key; joined, they
    // read {"err":1}.
    LoopbackHttpServer server(path, {LoopbackHttpServer::answer(200, "[]", "Content-Type: application/json\r\n"),
                                     "HTTP/1.1 404 Not Found\r\nTransfer-Encoding: "
                                     "chunked\r\n\r\n4\r\n{\"er\r\n3\r\nr\":\r\n2\r\n1}\r\n0\r\n\r\n"});
    UnixSocketTransport transport(path);

    const HttpResponse list = transport.perform({"GET", "/v1/admin/devices", {{"Accept", "application/json"}}});
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.body, "[]");
    EXPECT_EQ(list.header("content-type"), "application/json");

    // The caller's Host is replaced by localhost, as the expected head below shows.
    const HttpResponse missing = transport.perform({"PATCH", "/v1/admin/devices/x", {{"Host", "box"}}, "{}"});
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "{\"err\":1}");

    const auto received = server.finish();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].head,
              "GET /v1/admin/devices HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nAccept: application/json\r\n"
              "Content-Length: 0");
    EXPECT_EQ(received[1].head,
              "PATCH /v1/admin/devices/x HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Length: 2");
    EXPECT_EQ(received[1].body, "{}");
}

TEST(UnixSocketTransport, FailuresNameTheSocket) {
    testing::TempDir dir;
    const std::string missing = (dir / "none.sock").string();
    UnixSocketTransport noBox(missing);
    EXPECT_EQ(errorOf(noBox, {"GET", "/health"}), "no box at " + missing + ": No such file or directory");

    // One slash and 106 letters make the 107 bytes that fit. On Linux sun_path holds 108, and the
    // last one is kept for the terminating zero.
    const std::string longest = "/" + std::string(UnixSocketTransport::kMaxPathBytes - 1, 'a');
    const std::string tooLong = longest + "a";
    EXPECT_EQ(UnixSocketTransport::kMaxPathBytes, 107u);
    // Building a transport with an overlong path succeeds; the error comes when a request is made.
    UnixSocketTransport longPath(tooLong);
    EXPECT_EQ(errorOf(longPath, {"GET", "/health"}), "socket path too long: " + tooLong);
    UnixSocketTransport longestPath(longest);  // fits: fails only because nothing is there
    EXPECT_EQ(errorOf(longestPath, {"GET", "/health"}), "no box at " + longest + ": No such file or directory");

    // A socket file that nobody listens on any more.
    const std::string stale = (dir / "stale.sock").string();
    {
        // Closing a bound socket leaves its file behind. Connecting to it is therefore refused,
        // where a missing file gives "No such file or directory".
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed above, so the copied path stays terminated without copying a zero
        // byte.
        std::memcpy(address.sun_path, stale.c_str(), stale.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    UnixSocketTransport staleBox(stale);
    EXPECT_EQ(errorOf(staleBox, {"GET", "/health"}), "no box at " + stale + ": Connection refused");
}

TEST(UnixSocketTransport, AFullBacklogIsABoxThatTakesNoConnections) {
    testing::TempDir dir;
    const std::string path = (dir / "busy.sock").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Linux still queues a connection with a backlog of 0, so the queue has to be filled before
    // the transport tries.
    ASSERT_EQ(::listen(listener, 0), 0);
    // Fill the backlog with connections that are never accepted.
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a blocking connect to a full queue would wait for an accept that
        // does not come. The first failure shows that the queue is full and ends the loop; 4 is
        // just an upper bound.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        waiting.push_back(fd);
    }
    UnixSocketTransport transport(path);
    HttpRequest request{"GET", "/health"};
    request.timeout = std::chrono::milliseconds(50);
    // The system's reason follows this prefix and is left open.
    EXPECT_TRUE(errorOf(transport, request).starts_with("the box at " + path + " does not take connections: "));
    for (const int fd : waiting) ::close(fd);
    ::close(listener);
}

TEST(UnixSocketTransport, TimesOutOnABoxThatDoesNotAnswer) {
    testing::TempDir dir;
    const std::string path = (dir / "slow.sock").string();
    // Here the connection is taken but no answer follows, so the plain timeout text is expected
    // and not the one for a full backlog.
    LoopbackHttpServer server(path, {std::nullopt});
    UnixSocketTransport transport(path);
    HttpRequest request{"GET", "/health"};
    request.timeout = std::chrono::milliseconds(50);
    EXPECT_EQ(errorOf(transport, request), "the request timed out");
}

}  // namespace
}  // namespace tolvan
