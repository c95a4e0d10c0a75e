/*
 * Runs TcpTransport against a loopback server, plain and over TLS, and checks the bytes sent, the
 * parsed answers and the error texts. The server plays its scripted answers in order, and finish()
 * returns the requests it received, so a test can also show that no request went out. The TLS
 * tests share a PinningDelegate with the transport and read from it which key was seen and whether
 * it was refused.
 */
#include "TolvanCore/client/TcpTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/client/PinningDelegate.h"
#include "TolvanCore/devices/ServerPin.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestIdentity.h"

namespace tolvan {
namespace {

using testing::closedPort;
using testing::errorOf;
using testing::LoopbackHttpServer;
using testing::TestIdentity;
using testing::TestKeyKind;

TcpEndpoint loopback(const LoopbackHttpServer& server, bool tls) { return {tls, "127.0.0.1", server.port()}; }

TEST(TcpTransport, PlainExchangeWritesTheRequestAndReadsTheAnswer) {
    LoopbackHttpServer server(
        {LoopbackHttpServer::answer(201, "{\"ok\":true}", "X-Tag: a\r\n"),
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"});
    TcpTransport transport(loopback(server, false));

    // Host, Content-Length and Connection given by the caller do not reach the wire: the transport
    // writes its own values, so the 99 here becomes 7, the real length of the body.
    HttpRequest post{"POST",
                     "/v1/connections?a=1%202",
                     {{"Content-Type", "application/json"},
                      {"Host", "evil"},
                      {"Content-Length", "99"},
                      {"Connection", "keep-alive"}},
                     "{\"x\":1}"};
    const HttpResponse created = transport.perform(post);
    EXPECT_EQ(created.status, 201);
    EXPECT_EQ(created.body, "{\"ok\":true}");
    // The server sent the field as X-Tag, so the lookup must ignore case.
    EXPECT_EQ(created.header("X-TAG"), "a");

    const HttpResponse chunked = transport.perform({"GET", "/health"});
    EXPECT_EQ(chunked.status, 200);
    EXPECT_EQ(chunked.body, "abcde");

    const auto received = server.finish();
    ASSERT_EQ(received.size(), 2u);
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // The expected head has no line break at its end, since the server keeps it without the
    // closing blank line. The transport's own Host and Connection come first, then the caller's
    // remaining fields, then Content-Length.
    EXPECT_EQ(received[0].head, "POST /v1/connections?a=1%202 HTTP/1.1\r\nHost: " + host +
                                    "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: 7");
    EXPECT_EQ(received[0].body, "{\"x\":1}");
    EXPECT_EQ(received[1].head, "GET /health HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\nContent-Length: 0");
}

TEST(TcpTransport, RefusesRequestsThatWouldSmuggleFieldsBeforeConnecting) {
    // No server runs for this test. The prefix checked below shows that the request was turned
    // down for its form, because a failed connection would read "could not connect".
    TcpTransport transport({false, "127.0.0.1", 1});
    const struct {
        const char* name;
        HttpRequest request;
    } cases[] = {
        {"line break in a value", {"GET", "/", {{"X-A", "1\r\nX-B: 2"}}}},
        {"bad field name", {"GET", "/", {{"X A", "1"}}}},
        {"space in the path", {"GET", "/a b"}},
        {"path not absolute", {"GET", "http://other/"}},
        {"bad method", {"GE T", "/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(errorOf(transport, c.request).starts_with("invalid request: "));
    }
}

TEST(TcpTransport, FailuresCarryTheTextToShow) {
    {
        TcpTransport transport({false, "127.0.0.1", closedPort()});
        EXPECT_EQ(errorOf(transport, {"GET", "/"}), "could not connect: Connection refused");
    }
    {
        LoopbackHttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nshort"});
        // The third argument limits the body. The declared 1000 is over 100, so the answer is
        // refused although just 5 bytes arrive; the next block uses the default limit and gets the
        // error for a lost connection instead.
        TcpTransport transport(loopback(server, false), nullptr, 100);
        EXPECT_EQ(errorOf(transport, {"GET", "/"}), "the answer is too long");
    }
    {
        LoopbackHttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"});
        TcpTransport transport(loopback(server, false));
        EXPECT_EQ(errorOf(transport, {"GET", "/"}), "the connection was lost before the answer was complete");
    }
    {
        LoopbackHttpServer server({std::nullopt});  // never answers
        TcpTransport transport(loopback(server, false));
        HttpRequest request{"GET", "/"};
        // Short, because the test has to sit out the whole timeout.
        request.timeout = std::chrono::milliseconds(50);
        EXPECT_EQ(errorOf(transport, request), "the request timed out");
    }
}

TEST(TcpTransport, PinnedTlsAcceptsTheExpectedKeyOnly) {
    const TestIdentity box = TestIdentity::make(TestKeyKind::P256);
    const std::string boxPin = *ServerPin::pin(box.key.get());
    // The unnamed identity lives until the end of this statement, long enough for pin() to read
    // its key. Both keys are of the same kind, so the refusal below can come just from the
    // different pin.
    const std::string otherPin = *ServerPin::pin(TestIdentity::make(TestKeyKind::P256).key.get());

    {
        LoopbackHttpServer server({LoopbackHttpServer::answer(200, "pinned")}, &box);
        // The test keeps its own reference to the delegate, because the results of the handshake
        // are read from it after the call.
        auto pinning = std::make_shared<PinningDelegate>(boxPin);
        TcpTransport transport(loopback(server, true), pinning);
        const HttpResponse response = transport.perform({"GET", "/health"});
        EXPECT_EQ(response.body, "pinned");
        EXPECT_EQ(pinning->seenPin(), boxPin);
        EXPECT_FALSE(pinning->refused());
        // The first 16 characters are exactly "GET /health HTTP".
        EXPECT_EQ(server.finish().at(0).head.substr(0, 16), "GET /health HTTP");
    }
    {
        LoopbackHttpServer server({LoopbackHttpServer::answer(200, "never")}, &box);
        auto pinning = std::make_shared<PinningDelegate>(otherPin);
        TcpTransport transport(loopback(server, true), pinning);
        EXPECT_EQ(errorOf(transport, {"GET", "/health"}), "the box's certificate was refused");
        EXPECT_TRUE(pinning->refused());
        // The refused key is recorded as well, so a caller can tell which key the box presented.
        EXPECT_EQ(pinning->seenPin(), boxPin);
        EXPECT_TRUE(server.finish().empty());  // no request went out
        EXPECT_EQ(server.failedHandshakes(), 1);
    }
}

TEST(TcpTransport, WithoutAnExpectedPinAnyP256KeyIsAcceptedAndRecorded) {
    const TestIdentity box = TestIdentity::make(TestKeyKind::P256);
    LoopbackHttpServer server({LoopbackHttpServer::answer(200, "ok")}, &box);
    auto pinning = std::make_shared<PinningDelegate>(std::nullopt);
    TcpTransport transport(loopback(server, true), pinning);
    EXPECT_EQ(transport.perform({"GET", "/health"}).body, "ok");
    EXPECT_EQ(pinning->seenPin(), ServerPin::pin(box.key.get()));
    EXPECT_FALSE(pinning->refused());
}

TEST(TcpTransport, KeysWithoutAPinAreRefused) {
    // These kinds have no pin, so they are refused although nothing is expected, and seenPin()
    // stays unset rather than naming the key.
    for (const TestKeyKind kind : {TestKeyKind::P384, TestKeyKind::Rsa2048}) {
        const TestIdentity box = TestIdentity::make(kind);
        LoopbackHttpServer server({LoopbackHttpServer::answer(200, "never")}, &box);
        auto pinning = std::make_shared<PinningDelegate>(std::nullopt);
        TcpTransport transport(loopback(server, true), pinning);
        EXPECT_EQ(errorOf(transport, {"GET", "/"}), "the box's certificate was refused");
        EXPECT_TRUE(pinning->refused());
        EXPECT_EQ(pinning->seenPin(), std::nullopt);
    }
}

TEST(TcpTransport, UnpinnedTlsTrustsOnlyCertificateAuthorities) {
    const TestIdentity box = TestIdentity::make(TestKeyKind::P256);
    LoopbackHttpServer server({LoopbackHttpServer::answer(200, "never")}, &box);
    // Without a delegate the usual certificate check applies, and the test identity does not chain
    // to a known authority. Just the start of the text is compared, since the rest gives the
    // detailed reason.
    TcpTransport transport(loopback(server, true));
    EXPECT_TRUE(errorOf(transport, {"GET", "/"}).starts_with("TLS handshake failed: certificate verify failed"));
    EXPECT_TRUE(server.finish().empty());
    EXPECT_EQ(server.failedHandshakes(), 1);
}

TEST(TcpTransport, APinNeedsTls) {
    // The constructor itself throws, so the unused port does not matter. A delegate that expects
    // no pin still needs TLS, as it has to see a key.
    EXPECT_THROW(TcpTransport({false, "127.0.0.1", 1}, std::make_shared<PinningDelegate>(std::nullopt)),
                 std::invalid_argument);
}

}  // namespace
}  // namespace tolvan
