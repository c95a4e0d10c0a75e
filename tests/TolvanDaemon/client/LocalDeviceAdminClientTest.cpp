/*
 * Checks that one box's device administration behaves alike in process, through
 * LocalDeviceAdminClient, and over the admin socket, through RemoteDeviceAdminClient. The box is
 * seeded with two devices whose names differ only in case, which gives the rename and remove rows
 * an ambiguous name to fail on. The first test compares a table of calls as text, in an order that
 * matters because the rows share one device store. The second follows a pairing and some devices
 * through changes made on one road and seen on the other.
 */
#include "TolvanDaemon/client/LocalDeviceAdminClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/client/APIError.h"
#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanDaemon/cli/RemoteDeviceAdminClient.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using testing::outcome;

using namespace std::chrono_literals;
using testing::RunningBox;

// Adds to the device file instead of replacing it, so entries already there survive. The file must
// exist when this runs, because the result of the read is dereferenced unchecked.
void twoIpads(const std::filesystem::path& data) {
    auto content = decodeJson<DeviceStore::FileContent>(*readFileIfExists(data / "devices.json", 1 << 20));
    for (const auto& [id, name] : {std::pair{"00000000000000c1", "iPad"}, std::pair{"00000000000000c2", "ipad"}}) {
        // The key is made only to be hashed and is not kept; these two devices serve as entries to
        // be listed, named and removed.
        content.devices.push_back({.id = id, .name = name, .kind = DeviceKind::Ipad,
                                   .keyHash = DeviceStore::keyHash(DeviceKey::make(id)), .pairedAt = Timestamp{0}});
    }
    writeFileAtomically(data / "devices.json", encodeJson(content, true));
}

// One box with both roads to its device administration: in process, and
// over its admin socket.
class LocalDeviceAdminClientTest : public ::testing::Test {
protected:
    RunningBox box{{}, twoIpads};
    // The callback reaches the daemon through this fixture whenever it is called, so the box has
    // to outlive this client, as the member order ensures.
    LocalDeviceAdminClient local{*box.services,
                                 [this](const std::string& secret) { return box.daemon->setups(secret); }};
    // Declared before remote, which is built from a reference to it.
    std::unique_ptr<RemoteClient> socket = socketClient((box.dir / "sock" / "tolvand.sock").string());
    RemoteDeviceAdminClient remote{*socket};
};

TEST_F(LocalDeviceAdminClientTest, AnswersAndFailsAsTheAdminRoutesDo) {
    // Decisions on an open pairing that no device has redeemed.
    const std::string waiting = local.createPairing({}).pairing.id;
    const std::string unknown = "0123456789abcdef";

    struct Case {
        const char* name;
        std::function<std::string(DeviceAdminClient&)> call;
    };
    // Rows with an effect are built to be repeatable, since both roads run them in turn. "rename"
    // comes before "disconnect by name" because the latter asks for the new name, Pad.
    const std::vector<Case> cases = {
        {"health", [](DeviceAdminClient& c) { return outcome([&] { return c.health(); }); }},
        {"devices", [](DeviceAdminClient& c) { return outcome([&] { return c.adminDevices(); }); }},
        {"an unknown pairing",
         [&](DeviceAdminClient& c) { return outcome([&] { return c.pairingStatus(unknown, "waiting", 10ms); }); }},
        {"a waiting pairing, nothing seen",
         [&](DeviceAdminClient& c) { return outcome([&] { return c.pairingStatus(waiting, "", 5s); }); }},
        {"a waiting pairing, redeemed seen",
         [&](DeviceAdminClient& c) { return outcome([&] { return c.pairingStatus(waiting, "redeemed", 5s); }); }},
        {"approve what nobody redeemed",
         [&](DeviceAdminClient& c) { return outcome([&] { return c.approvePairing(waiting); }); }},
        {"approve an unknown pairing",
         [&](DeviceAdminClient& c) { return outcome([&] { return c.approvePairing(unknown); }); }},
        {"deny an unknown pairing", [&](DeviceAdminClient& c) { return outcome([&] { c.denyPairing(unknown); }); }},
        {"cancel an unknown pairing",
         [&](DeviceAdminClient& c) { return outcome([&] { c.cancelPairing(unknown); }); }},
        {"rename nobody", [](DeviceAdminClient& c) { return outcome([&] { return c.renameDevice("nobody", "x"); }); }},
        {"rename to nothing", [](DeviceAdminClient& c) { return outcome([&] { return c.renameDevice("pad", "  "); }); }},
        {"rename an ambiguous name",
         [](DeviceAdminClient& c) { return outcome([&] { return c.renameDevice("IPAD", "x"); }); }},
        {"rename", [](DeviceAdminClient& c) { return outcome([&] { return c.renameDevice("pad", " Pad "); }); }},
        {"disconnect nobody", [](DeviceAdminClient& c) { return outcome([&] { c.disconnectDevice("nobody"); }); }},
        {"disconnect by name", [](DeviceAdminClient& c) { return outcome([&] { c.disconnectDevice("Pad"); }); }},
        {"remove an ambiguous name", [](DeviceAdminClient& c) { return outcome([&] { c.removeDevice("ipad"); }); }},
        {"remove nobody", [](DeviceAdminClient& c) { return outcome([&] { c.removeDevice("nobody"); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The socket goes first here and its answer is stored, which fixes the order of the two
        // calls.
        const std::string viaSocket = c.call(remote);
        EXPECT_EQ(c.call(local), viaSocket);
    }

    // Spot checks that the table compared what it should.
    EXPECT_EQ(cases[2].call(local), "error not_found: no pairing 0123456789abcdef");
    // Rows are picked by position, counted from 0: 2 is the unknown pairing and 11 the ambiguous
    // rename. A row inserted above them shifts both numbers. IPAD matches iPad and ipad without
    // regard to case, hence the 2 in the text.
    EXPECT_EQ(cases[11].call(local), "error invalid: 2 devices are called IPAD, use the id");
}

TEST_F(LocalDeviceAdminClientTest, OpensPairingsWithTheRunningBoxsLinksAndRemovesDevices) {
    const PairingOffer offer = local.createPairing({.nameHint = "Kitchen"});
    EXPECT_EQ(offer.pairing.nameHint, "Kitchen");
    EXPECT_EQ(offer.boxName, "Box");
    // An ASSERT, because the next lines index links[0] and must not run on an empty list.
    ASSERT_EQ(offer.links.size(), 1u);
    EXPECT_EQ(offer.links[0].url, "http://127.0.0.1:" + std::to_string(box.port));
    // The code in the link is the pairing's own secret, the value handed to the callback given to
    // the local client.
    EXPECT_EQ(offer.links[0].code, offer.pairing.secret);
    // The pairing is the box's: the socket sees it too, and a cancel on one road shows on the other.
    EXPECT_EQ(remote.pairingStatus(offer.pairing.id, "", 0ms), offer.pairing);
    local.cancelPairing(offer.pairing.id);
    // A cancelled pairing can still be asked for; it reads as Expired rather than as not found.
    EXPECT_TRUE(std::holds_alternative<Pairing::Expired>(remote.pairingStatus(offer.pairing.id, "", 0ms).state));

    local.removeDevice("00000000000000c1");
    // Caught by hand to check the error code alone, whatever the message says. The ADD_FAILURE is
    // reached only if the second removal goes through.
    try {
        remote.removeDevice("00000000000000c1");
        ADD_FAILURE() << "removed twice";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code, "not_found");
    }
    // Still 200 after the other device was removed, so the 401 below can only come from removing
    // "pad" itself, and it takes effect on the next request.
    EXPECT_EQ(box.request(RunningBox::Door::Device, "GET", "/v1/devices/self").status, 200);
    local.removeDevice("pad");
    EXPECT_EQ(box.request(RunningBox::Door::Device, "GET", "/v1/devices/self").status, 401);
}

}  // namespace
}  // namespace tolvan
