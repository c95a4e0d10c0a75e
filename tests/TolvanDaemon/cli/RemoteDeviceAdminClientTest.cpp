/*
 * Runs DeviceCLI over the real admin client against a scripted server on a socket in the test's
 * folder. The server hands out its answers in the order given, so each script must follow the
 * order of the requests, and every command asks for /health first. The tests then compare the
 * requests the server recorded, and the lines gathered in said, with what the command should have
 * caused.
 */
#include "TolvanDaemon/cli/RemoteDeviceAdminClient.h"

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteDeviceLink.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/cli/DeviceCLI.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::FakeClock;
using testing::LoopbackHttpServer;
using testing::ReceivedRequest;
using testing::TempDir;

std::string ok(const std::string& body) { return LoopbackHttpServer::answer(200, body); }
const std::string kHealth = R"({"boxName":"studio","level":4,"minimumLevel":4,"version":"1.4.0"})";

// The command line over the real client on a real admin socket.
class RemoteDeviceAdminClientTest : public ::testing::Test {
protected:
    // The terminal is at its end of input, so a pairing has to be allowed with yes. The output
    // callback writes to the fixture's said, so the result must not be used after the fixture is
    // gone.
    DeviceCLI cli(RemoteDeviceAdminClient& admin) {
        return DeviceCLI(
            admin, [this](const std::string& line) { said.push_back(line); },
            [](const std::string&) { return std::optional<std::string>(); }, clock);
    }

    TempDir dir;
    std::string path = (dir / "admin.sock").string();
    FakeClock clock;
    std::vector<std::string> said;
};

TEST_F(RemoteDeviceAdminClientTest, PairsThroughTheAdminRoutes) {
    PairingOffer offer;
    offer.pairing =
        Pairing{"0123456789abcdef", "ABCD2345", std::string(64, '7'), clock.now(), std::nullopt, Pairing::Waiting{}};
    // The link carries the pairing's own secret as its code, so the offer agrees with itself.
    offer.links = {BoxSetup{.url = "http://10.0.0.2:7421/", .code = offer.pairing.secret}};
    offer.boxName = "studio";
    // A copy in which only the state changes, so the id and secret still match the offer.
    Pairing redeemed = offer.pairing;
    redeemed.state = Pairing::Redeemed{"Pad", DeviceKind::Ipad, "10.0.0.7"};
    const PairedDevice device{"a1b2c3d4e5f60718", "Pad", DeviceKind::Ipad, clock.now(), std::nullopt,
                              "10.0.0.7",         false};

    LoopbackHttpServer server(path,
                              {ok(kHealth), ok(encodeJson(offer)), ok(encodeJson(redeemed)), ok(encodeJson(device))});
    const auto client = deviceSocketClient(path);
    RemoteDeviceAdminClient admin(*client);
    auto command = cli(admin);
    EXPECT_EQ(command.pair({.nameHint = "Pad", .yes = true, .qr = false}, {}), device);

    const auto received = server.finish();
    // Stops the test before the indexing below if a request is missing.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(requestLine(received[0]), "GET /health HTTP/1.1");
    EXPECT_EQ(requestLine(received[1]), "POST /v1/admin/pairings HTTP/1.1");
    EXPECT_EQ(received[1].body, R"({"nameHint":"Pad"})");
    // The id comes from the offer's answer, and seen names the state in which that answer left the
    // pairing.
    EXPECT_EQ(requestLine(received[2]), "GET /v1/admin/pairings/0123456789abcdef?seen=waiting&wait=25000 HTTP/1.1");
    EXPECT_EQ(requestLine(received[3]), "POST /v1/admin/pairings/0123456789abcdef/approve HTTP/1.1");
    EXPECT_EQ(said.back(),
              "paired \"Pad\" (id a1b2c3d4e5f60718). remove it with: tolvand devices remove a1b2c3d4e5f60718");
}

TEST_F(RemoteDeviceAdminClientTest, AnUnreadableHealthAnswerIsExplained) {
    // The answer is a 200 with valid JSON, but a string where an object is expected. The failure
    // therefore comes from reading the answer, not from the connection.
    LoopbackHttpServer server(path, {ok("\"not health\"")});
    const auto client = deviceSocketClient(path);
    RemoteDeviceAdminClient admin(*client);
    auto command = cli(admin);
    try {
        command.list(clock.now());
        ADD_FAILURE() << "no failure";
    } catch (const DeviceCLI::Failure& f) {
        EXPECT_EQ(f.message(),
                  "the box answered something this tolvand cannot read: update tolvanbox on the box or this tolvand");
    }
}

TEST_F(RemoteDeviceAdminClientTest, DeviceCommandsReachTheirRoutes) {
    const PairedDevice renamed{"a1", "Tablet", DeviceKind::Ipad, clock.now(), std::nullopt, std::nullopt, false};
    // The answers come in pairs, a health answer and then the command's own. Disconnect and remove
    // get a 204 without a body.
    LoopbackHttpServer server(
        path, {ok(kHealth), ok(encodeJson(renamed)), ok(kHealth), LoopbackHttpServer::answer(204, ""), ok(kHealth),
               LoopbackHttpServer::answer(204, "")});
    const auto client = deviceSocketClient(path);
    RemoteDeviceAdminClient admin(*client);
    auto command = cli(admin);
    command.rename("my pad", "Tablet");
    command.disconnect("a1");
    command.remove("a1");
    const auto received = server.finish();
    ASSERT_EQ(received.size(), 6u);
    // The name goes to the box as typed, with the space escaped for the path. The commands' own
    // requests have odd indexes, since a health request precedes each one.
    EXPECT_EQ(requestLine(received[1]), "PATCH /v1/admin/devices/my%20pad HTTP/1.1");
    EXPECT_EQ(received[1].body, R"({"name":"Tablet"})");
    EXPECT_EQ(requestLine(received[3]), "POST /v1/admin/devices/a1/disconnect HTTP/1.1");
    EXPECT_EQ(requestLine(received[5]), "DELETE /v1/admin/devices/a1 HTTP/1.1");
    // The line names the id from the box's answer, a1, and not the "my pad" that was typed.
    EXPECT_EQ(said.front(), "renamed a1 to \"Tablet\"");
}

}  // namespace
}  // namespace tolvan
