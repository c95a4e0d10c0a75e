/*
 * Drives RemoteClient against scripted peers, mostly a LoopbackHttpServer that gives out its
 * prepared answers in order, and checks both the result and the bytes the client sent. A typical
 * test builds the server, points a client at its port, wraps calls that should throw in failureOf
 * to get the APIError, and then calls finish() to collect the received requests. finish() has to
 * come after the client calls, and the number of scripted answers has to match the number of
 * exchanges expected. Waits and transport failures are injected through the client's constructor,
 * so retries cost no real time and a lost box can be staged.
 */
#include "TolvanCore/client/remote/RemoteClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/client/TcpTransport.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestIdentity.h"

namespace tolvan {
namespace {

using testing::baseUrl;
using testing::closedPort;
using testing::failureOf;
using testing::LoopbackHttpServer;
using testing::ok;
using testing::ReceivedRequest;
using testing::requestLine;
using testing::TestIdentity;
using testing::TestKeyKind;

// Records the waits the client asks for instead of sleeping.
struct RecordedWaits {
    // Held by shared_ptr because the sleeper is handed to the client: its copies keep writing to
    // this same vector, which the test reads afterwards.
    std::shared_ptr<std::vector<std::int64_t>> millis = std::make_shared<std::vector<std::int64_t>>();
    RemoteClient::Sleeper sleeper() const {
        // Returns at once, so a wait of 5000 ms is recorded as 5000 and the retry follows
        // immediately.
        return [m = millis](std::chrono::milliseconds wait) { m->push_back(wait.count()); };
    }
};

// The real transport, except that its first exchange fails as if the box were gone.
class FirstExchangeFails final : public HttpTransport {
public:
    explicit FirstExchangeFails(std::uint16_t port) : inner_({false, "127.0.0.1", port}) {}
    HttpResponse perform(const HttpRequest& request) override {
        // exchange(true) returns the old value, so exactly one call sees false and throws, even if
        // two threads arrive together. That failing call never touches the network and therefore
        // uses up none of the server's answers.
        if (!failed_.exchange(true)) throw TransportError("could not connect: Connection refused");
        return inner_.perform(request);
    }

private:
    TcpTransport inner_;
    std::atomic<bool> failed_{false};
};

// The fields are spliced in right after boxName, so a non-empty argument must start with its own
// comma: ",\"level\":3" gives {"boxName":"b","level":3}.
std::string healthBody(const std::string& fields) { return "{\"boxName\":\"b\"" + fields + "}"; }

// Pins down how a relative path joins a base that has a path of its own, and which paths are
// refused before anything is sent.
TEST(RemoteClient, RequestsResolveUnderTheBaseAndCarryTheKey) {
    LoopbackHttpServer server({ok("[]"), ok("[]")});
    // The base ends in "/box/", so "v1/projects" has to become "/box/v1/projects"; losing the
    // prefix would miss a box served below a sub-path.
    RemoteClient client("http://127.0.0.1:" + std::to_string(server.port()) + "/box/", std::string("k-1"));
    client.projects();
    // The escaped slash must stay escaped and the ".." before it must not be collapsed, since
    // decoding would address another resource. The query is kept, and the fragment is dropped
    // because it is not part of an HTTP request target.
    client.send("DELETE", "v1/connections/..%2F/x?y=1#fragment");
    const auto received = server.finish();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(requestLine(received[0]), "GET /box/v1/projects HTTP/1.1");
    // The leading line break ties the match to the start of a header line, so the text cannot
    // match inside another header's value.
    EXPECT_NE(received[0].head.find("\r\nAuthorization: Bearer k-1"), std::string::npos);
    EXPECT_EQ(received[0].head.find("Content-Type"), std::string::npos);
    EXPECT_EQ(requestLine(received[1]), "DELETE /box/v1/connections/..%2F/x?y=1 HTTP/1.1");

    // One row per way a path can be malformed or leave the base: a raw space, a reference naming
    // another host, a scheme, a broken percent escape, and raw non-ASCII bytes.
    const struct {
        const char* path;
    } refused[] = {{"v1/a b"}, {"//other.host/x"}, {"https:x"}, {"v1/%zz"}, {"v1/\xC3\xA9"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        const APIError error = failureOf([&] { client.send("GET", c.path); });
        // The code "invalid" rather than "unreachable" shows that the path itself was refused; the
        // server has already been finished by now.
        EXPECT_EQ(error.code, "invalid");
        EXPECT_EQ(error.message, std::string("bad path ") + c.path);
    }
    // Constructing with an unusable base does not throw; the error surfaces at the first request,
    // as an APIError like the others.
    RemoteClient broken("not a url");
    EXPECT_EQ(failureOf([&] { broken.projects(); }).code, "invalid");
}

// Covers the order in which an error is derived: the box's own error object if the body holds one,
// else a code built from the status, such as 502 giving http_502. A success status whose body does
// not decode becomes bad_response.
TEST(RemoteClient, ErrorAnswersMapToOneError) {
    const std::string boxError = "{\"error\":{\"code\":\"not_found\",\"message\":\"no project x\",\"hint\":\"h\"}}";
    const struct {
        const char* name;
        std::string answer;
        const char* code;
        const char* message;  // a prefix
    } cases[] = {
        {"box error body", LoopbackHttpServer::answer(404, boxError), "not_found", "no project x"},
        {"html 404", LoopbackHttpServer::answer(404, "<html>nope</html>"), "http_404", "not found"},
        {"bare 502", LoopbackHttpServer::answer(502, ""), "http_502", "bad gateway"},
        {"odd status", LoopbackHttpServer::answer(599, ""), "http_599", "server error"},
        {"undecodable answer", ok("{\"projects\":[]}"), "bad_response", "could not read the response: "},
        {"empty 204", LoopbackHttpServer::answer(204, ""), "bad_response", "could not read the response: "},
        {"wrong field type", ok("[{\"id\":1,\"name\":\"n\"}]"), "bad_response", "could not read the response: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({c.answer});
        RemoteClient client(baseUrl(server));
        const APIError error = failureOf([&] { client.projects(); });
        EXPECT_EQ(error.code, c.code);
        // Compared as a prefix because the bad_response messages go on with details from the
        // decoder, which this test does not fix.
        EXPECT_TRUE(error.message.starts_with(c.message)) << error.message;
        // Of these rows, just the box error body carries a hint, so it is checked there alone.
        if (error.code == "not_found") {
            EXPECT_EQ(error.hint, "h");
        }
    }
}

TEST(RemoteClient, TransportFailuresSayWhoCannotBeReached) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    RemoteClient unreachable(closed);
    const APIError refused = failureOf([&] { unreachable.projects(); });
    EXPECT_EQ(refused.code, "unreachable");
    EXPECT_EQ(refused.message, "cannot reach 127.0.0.1: could not connect: Connection refused");

    // Expected after the failure text when the base is plain http and the host is not loopback.
    // The https, localhost and ::1 rows must come without it, and so must a base that names no
    // host.
    const std::string advice =
        ". a box with remote access speaks https now: on the computer, Server → Copy Setup for iPad / iPhone, and "
        "paste it here";
    const struct {
        const char* base;
        std::string message;
    } cases[] = {
        {"http://10.0.0.5:7421/", "cannot reach 10.0.0.5: gone" + advice},
        {"http://box.lan/", "cannot reach box.lan: gone" + advice},
        {"http://localhost/", "cannot reach localhost: gone"},
        {"http://[::1]:80/", "cannot reach ::1: gone"},
        {"https://10.0.0.5/", "cannot reach 10.0.0.5: gone"},
        {"nothing", "cannot reach the box: gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const APIError error = RemoteClient(c.base).transportError(TransportError("gone"));
        EXPECT_EQ(error.code, "unreachable");
        EXPECT_EQ(error.message, c.message);
    }
}

// Runs one client call against three pairings of server key and pin: the same P-256 key, a
// different P-256 key, and an RSA key that has no pin at all.
TEST(RemoteClient, PinnedClientRefusesAnotherKey) {
    const TestIdentity box = TestIdentity::make(TestKeyKind::P256);
    const std::string boxPin = *ServerPin::pin(box.key.get());
    // A second, freshly made identity gives a valid pin that does not belong to the server. The
    // temporary lives until the end of the full expression, so the key pointer is still good while
    // the pin is computed.
    const std::string trusted = *ServerPin::pin(TestIdentity::make(TestKeyKind::P256).key.get());
    {
        LoopbackHttpServer server({ok("[]")}, &box);
        RemoteClient client(baseUrl(server, "https"), std::nullopt, boxPin);
        EXPECT_TRUE(client.projects().empty());
    }
    {
        LoopbackHttpServer server({ok("[]")}, &box);
        RemoteClient client(baseUrl(server, "https"), std::nullopt, trusted);
        const APIError error = failureOf([&] { client.projects(); });
        EXPECT_EQ(error.code, "pin_mismatch");
        // The order matters to the reader of the message: first the pin the server showed, then
        // the one the client was given.
        EXPECT_EQ(error.message, "127.0.0.1 shows another certificate (" + ServerPin::display(boxPin) +
                                     ") than the one this device trusts (" + ServerPin::display(trusted) +
                                     "). if the box was set up again, pair again with its setup; else someone may "
                                     "be in between");
    }
    {
        // An RSA key cannot match a P-256 pin, so a pinned client still reports pin_mismatch, with
        // a note standing where the shown pin would be.
        const TestIdentity rsa = TestIdentity::make(TestKeyKind::Rsa2048);
        LoopbackHttpServer server({ok("[]")}, &rsa);
        RemoteClient client(baseUrl(server, "https"), std::nullopt, trusted);
        const APIError error = failureOf([&] { client.projects(); });
        EXPECT_EQ(error.code, "pin_mismatch");
        EXPECT_NE(error.message.find("(not a P-256 key)"), std::string::npos);
    }
}

TEST(RemoteClient, FetchPinReadsTheKeyOfAnHttpsBoxOnly) {
    const TestIdentity box = TestIdentity::make(TestKeyKind::P256);
    {
        LoopbackHttpServer server({ok("{}")}, &box);
        EXPECT_EQ(RemoteClient::fetchPin(baseUrl(server, "https")), *ServerPin::pin(box.key.get()));
    }
    {
        const TestIdentity rsa = TestIdentity::make(TestKeyKind::Rsa2048);
        LoopbackHttpServer server({ok("{}")}, &rsa);
        const APIError error = failureOf([&] { RemoteClient::fetchPin(baseUrl(server, "https")); });
        // The same RSA key gives a different code here than for a pinned client: there is no
        // expected pin to differ from, the key just cannot be turned into one.
        EXPECT_EQ(error.code, "bad_certificate");
        EXPECT_EQ(error.message, "127.0.0.1 shows a certificate tolvanbox cannot pin (not a P-256 key)");
    }
    // The scheme is judged before connecting, which is why a plain http base yields "invalid" and
    // not "unreachable".
    const APIError plain = failureOf([] { RemoteClient::fetchPin("http://127.0.0.1:1/"); });
    EXPECT_EQ(plain.code, "invalid");
    EXPECT_EQ(plain.message, "only an https box has a certificate to check");
    const APIError gone =
        failureOf([] { RemoteClient::fetchPin("https://127.0.0.1:" + std::to_string(closedPort()) + "/"); });
    EXPECT_EQ(gone.code, "unreachable");
}

TEST(RemoteClient, RetriesAfter429AtMostTwiceWithClampedWaits) {
    const struct {
        const char* name;
        std::vector<std::string> answers;
        std::vector<std::int64_t> waits;
        const char* code;  // of the failure, or "" for success
    } cases[] = {
        {"zero waits the least", {LoopbackHttpServer::answer(429, "", "Retry-After: 0\r\n"), ok("[]")}, {200}, ""},
        {"thirty waits the most", {LoopbackHttpServer::answer(429, "", "Retry-After: 30\r\n"), ok("[]")}, {5000}, ""},
        {"fraction", {LoopbackHttpServer::answer(429, "", "retry-after: 1.5\r\n"), ok("[]")}, {1500}, ""},
        {"date and no field wait a second",
         {LoopbackHttpServer::answer(429, "", "Retry-After: Wed, 21 Oct 2026 07:28:00 GMT\r\n"),
          LoopbackHttpServer::answer(429, ""), ok("[]")},
         {1000, 1000},
         ""},
        {"not a number", {LoopbackHttpServer::answer(429, "", "Retry-After: soon\r\n"), ok("[]")}, {1000}, ""},
        {"negative", {LoopbackHttpServer::answer(429, "", "Retry-After: -3\r\n"), ok("[]")}, {200}, ""},
        {"third 429 fails with the box's error",
         {LoopbackHttpServer::answer(429, ""), LoopbackHttpServer::answer(429, ""),
          LoopbackHttpServer::answer(429, "{\"error\":{\"code\":\"busy\",\"message\":\"slow down\"}}")},
         {1000, 1000},
         "busy"},
        {"third bare 429",
         {LoopbackHttpServer::answer(429, ""), LoopbackHttpServer::answer(429, ""),
          LoopbackHttpServer::answer(429, "")},
         {1000, 1000},
         "http_429"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(std::vector<LoopbackHttpServer::Answer>(c.answers.begin(), c.answers.end()));
        RecordedWaits waits;
        // The null transport leaves the client on its usual one, so the retries really reach the
        // server; just the sleeping is replaced.
        RemoteClient client(baseUrl(server), std::nullopt, std::nullopt, nullptr, waits.sleeper());
        // failureOf reports the code no_error when the call does not throw, which is what the
        // success rows are compared with.
        EXPECT_EQ(failureOf([&] { client.projects(); }).code, *c.code ? c.code : "no_error");
        // There is one wait fewer than there are answers: none follows the last one, whether it
        // succeeded or was the final 429.
        EXPECT_EQ(*waits.millis, c.waits);
        const auto received = server.finish();
        // Counting the requests proves that each retry was sent again as the same GET, and that
        // none went out beyond the limit.
        ASSERT_EQ(received.size(), c.answers.size());
        for (const auto& r : received) EXPECT_EQ(requestLine(r), "GET /v1/projects HTTP/1.1");
    }
}

// A 304 has to come back from send() as a response and not be thrown as an error, so that the
// caller can act on the status.
TEST(RemoteClient, NotModifiedIsAnAnswer) {
    LoopbackHttpServer server({LoopbackHttpServer::answer(304, "")});
    RemoteClient client(baseUrl(server));
    const HttpResponse response = client.send("GET", "v1/x");
    EXPECT_EQ(response.status, 304);
    EXPECT_EQ(response.body, "");
}

// The client's own level is 4 throughout. A box below 4 must be updated itself; a box whose
// minimum is above 4 demands a newer app. A missing minimum counts as the box's level, so level 5
// alone gives App, while level 5 with minimum 3 is accepted.
TEST(RemoteClient, HealthJudgesTheBoxLevel) {
    const std::string v = ",\"version\":\"9.1\"";
    const struct {
        const char* name;
        std::string body;
        std::optional<VersionMismatch::Side> side;
        // Compared just when a mismatch is expected; the zeros in the other rows are fillers.
        std::int64_t boxLevel;
    } cases[] = {
        {"older box", healthBody(v + ",\"level\":3"), VersionMismatch::Side::Box, 3},
        {"box demands a newer app", healthBody(v + ",\"level\":5,\"minimumLevel\":5"), VersionMismatch::Side::App, 5},
        {"newer box that takes older clients", healthBody(v + ",\"level\":5,\"minimumLevel\":3"), std::nullopt, 0},
        {"newer box without a minimum demands its own level", healthBody(v + ",\"level\":5"),
         VersionMismatch::Side::App, 5},
        {"no version is never gated", healthBody(",\"level\":1"), std::nullopt, 0},
        {"version without level is level 1", healthBody(v), VersionMismatch::Side::Box, 1},
        {"same level", healthBody(v + ",\"level\":4,\"minimumLevel\":4"), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({ok(c.body)});
        RemoteClient client(baseUrl(server));
        const std::optional<VersionMismatch> found = client.health();
        ASSERT_EQ(found.has_value(), c.side.has_value());
        if (!found) continue;
        EXPECT_EQ(found->update, *c.side);
        EXPECT_EQ(found->boxVersion, "9.1");
        EXPECT_EQ(found->boxLevel, c.boxLevel);
        EXPECT_EQ(found->version, TolvanProtocol::appVersion());
        // A literal on purpose of the table: if the client's level changes, the levels in the rows
        // above have to move with it.
        EXPECT_EQ(found->level, 4);
    }
    RemoteClient gone("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    // Being unreachable says nothing about versions, so health() returns no mismatch here instead
    // of throwing.
    EXPECT_EQ(gone.health(), std::nullopt);
}

TEST(RemoteClient, MismatchIsRecordedOnceAndThenFailsEveryRequestButHealth) {
    const std::string older = ok(healthBody(",\"version\":\"1.0\",\"level\":3"));
    // The second answer differs in version and level, which lets the checks below tell a fresh
    // result from the recorded one.
    LoopbackHttpServer server({older, LoopbackHttpServer::answer(200, healthBody(",\"version\":\"2.0\",\"level\":2"))});
    RemoteClient client(baseUrl(server));
    std::vector<VersionMismatch> told;
    client.setOnVersionMismatch([&](const VersionMismatch& m) { told.push_back(m); });

    ASSERT_TRUE(client.health().has_value());
    // Fails from the recorded mismatch without an exchange. Were it sent, it would take the second
    // answer, and the health() call below would find none.
    const APIError refused = failureOf([&] { client.projects(); });
    EXPECT_EQ(refused, told.at(0).apiError());
    EXPECT_EQ(refused.code, "version_mismatch");
    const std::optional<VersionMismatch> second = client.health();  // still goes out
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->boxVersion, "2.0");
    // health() returned the new finding, yet the callback was not called again.
    EXPECT_EQ(told.size(), 1u);
    // Requests go on failing with the first mismatch, box version 1.0, even though the later
    // health() saw 2.0.
    EXPECT_EQ(failureOf([&] { client.projects(); }).message, told.at(0).apiError().message);

    const auto received = server.finish();
    ASSERT_EQ(received.size(), 2u);  // the refused requests never left
    EXPECT_EQ(requestLine(received[0]), "GET /health HTTP/1.1");
    EXPECT_EQ(requestLine(received[1]), "GET /health HTTP/1.1");
}

// Three steps: the first call is lost in the transport, the second gets a 500, and that answer,
// though an error, shows the box is back. With a callback set, a /health request follows by
// itself; without one, nothing is sent until the next call.
TEST(RemoteClient, AnAnswerAfterALostBoxChecksTheVersionOnlyWithACallback) {
    for (const bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback ? "with callback" : "without callback");
        LoopbackHttpServer server({LoopbackHttpServer::answer(500, ""),
                                   ok(withCallback ? healthBody(",\"version\":\"1.0\",\"level\":3") : "[]")});
        RemoteClient client(baseUrl(server), std::nullopt, std::nullopt,
                            std::make_shared<FirstExchangeFails>(server.port()));
        // Atomic because the version check may run the callback on another thread than the test's.
        std::atomic<int> told{0};
        if (withCallback) client.setOnVersionMismatch([&](const VersionMismatch&) { ++told; });

        EXPECT_EQ(failureOf([&] { client.projects(); }).code, "unreachable");
        EXPECT_EQ(failureOf([&] { client.projects(); }).code, "http_500");
        // Has to come before finish() and before reading told, or the background check might not
        // have sent its request or reported yet.
        client.waitForVersionCheck();
        if (!withCallback) client.projects();  // the next request finds the second answer

        const auto received = server.finish();
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(requestLine(received[1]), withCallback ? "GET /health HTTP/1.1" : "GET /v1/projects HTTP/1.1");
        EXPECT_EQ(told.load(), withCallback ? 1 : 0);
    }
}

TEST(RemoteClient, AnUndecodableAnswerStartsOneVersionCheck) {
    // Valid JSON of the wrong shape, so decoding fails rather than parsing. The health answer then
    // has level 4, the client's own, so the check ends without a mismatch.
    LoopbackHttpServer server({ok("\"not a list\""), ok(healthBody(",\"version\":\"1.0\",\"level\":4"))});
    RemoteClient client(baseUrl(server));
    client.setOnVersionMismatch([](const VersionMismatch&) {});
    EXPECT_EQ(failureOf([&] { client.adminDevices(); }).code, "bad_response");
    client.waitForVersionCheck();
    const auto received = server.finish();
    // Two requests in total: the failed one and a single health check.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(requestLine(received[1]), "GET /health HTTP/1.1");
}

// Both calls fail with the box's code, but the callback runs for the first alone, so a listener
// does not handle the same removal twice.
TEST(RemoteClient, ARemovedDeviceIsReportedOnce) {
    const std::string removed =
        LoopbackHttpServer::answer(401, "{\"error\":{\"code\":\"device_removed\",\"message\":\"removed\"}}");
    LoopbackHttpServer server({removed, removed});
    RemoteClient client(baseUrl(server), std::string("key"));
    std::vector<APIError> told;
    client.setOnAccessRevoked([&](const APIError& e) { told.push_back(e); });
    EXPECT_EQ(failureOf([&] { client.deviceSelf(); }).code, "device_removed");
    EXPECT_EQ(failureOf([&] { client.deviceSelf(); }).code, "device_removed");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].message, "removed");
}

TEST(RemoteClient, SocketClientTalksToTheAdminSocket) {
    // Declared first so that it is destroyed last, after the server and client that use the socket
    // inside it.
    testing::TempDir dir;
    const std::string path = (dir / "admin.sock").string();
    LoopbackHttpServer server(path, {ok("{\"devices\":[]}"), LoopbackHttpServer::answer(204, "")});
    const std::unique_ptr<RemoteClient> client = socketClient(path);
    // A socket has no host of its own; localhost stands in and shows up in the Host header and in
    // error messages.
    EXPECT_EQ(client->baseURL(), "http://localhost/");
    EXPECT_TRUE(client->adminDevices().devices.empty());
    client->removeDevice("ipad one");
    const auto received = server.finish();
    ASSERT_EQ(received.size(), 2u);
    // The whole head is compared, so a changed, added or reordered header fails here.
    // Content-Length is sent even though this GET has no body.
    EXPECT_EQ(received[0].head,
              "GET /v1/admin/devices HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Length: 0");
    // The device id is escaped as a path segment, so the space in "ipad one" arrives as %20.
    EXPECT_EQ(requestLine(received[1]), "DELETE /v1/admin/devices/ipad%20one HTTP/1.1");

    // A socket path where nothing listens maps to the same code as a refused TCP connection, with
    // its own text after the host.
    const APIError gone = failureOf([&] { socketClient((dir / "none.sock").string())->adminDevices(); });
    EXPECT_EQ(gone.code, "unreachable");
    EXPECT_TRUE(gone.message.starts_with("cannot reach localhost: no box at ")) << gone.message;
}

// Pairing is the call that obtains the key, so its request must carry no Authorization header; the
// key arrives in the answer. The pin is enforced over https and ignored over plain http.
TEST(RemoteClient, PairPinsOnlyHttpsAndSendsNoKey) {
    const TestIdentity box = TestIdentity::make(TestKeyKind::P256);
    const std::string boxPin = *ServerPin::pin(box.key.get());
    const std::string otherPin = *ServerPin::pin(TestIdentity::make(TestKeyKind::P256).key.get());
    const std::string granted = "{\"boxName\":\"b\",\"deviceID\":\"d1\",\"key\":\"secret\",\"name\":\"pad\"}";
    const PairRedeem redeem{"ABCD2345", "pad", DeviceKind::Ipad, std::nullopt};
    {
        LoopbackHttpServer server({ok(granted)}, &box);
        EXPECT_EQ(RemoteClient::pair(redeem, baseUrl(server, "https"), boxPin).key, "secret");
        const auto received = server.finish();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(requestLine(received[0]), "POST /v1/pair HTTP/1.1");
        EXPECT_EQ(received[0].head.find("Authorization"), std::string::npos);
    }
    {
        LoopbackHttpServer server({ok(granted)}, &box);
        // The server would grant the pairing, so the failure can come just from the pin of the
        // other identity.
        EXPECT_EQ(failureOf([&] { RemoteClient::pair(redeem, baseUrl(server, "https"), otherPin); }).code,
                  "pin_mismatch");
    }
    {
        LoopbackHttpServer server({ok(granted)});  // plain http: the pin cannot be checked
        // Uses the same wrong pin that failed over https; success here shows it plays no part
        // without a certificate.
        EXPECT_EQ(RemoteClient::pair(redeem, baseUrl(server), otherPin).deviceID, "d1");
    }
}

}  // namespace
}  // namespace tolvan
