/*
 * Runs the devices window's model against a fake device store, a scripted client and a clock moved
 * by hand. Devices reach the model through LocalServer, while grants come from two separate client
 * requests. The model reads and ticks between appeared() and disappeared(), so tests of those
 * parts call both. Queued work runs when the clock is drained, which is needed before results that
 * arrive later can be checked.
 */
#include "TolvanUI/models/devices/DevicesModel.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::ScriptedServerHost;
using testing::TestClientExecutor;

// The member order matters: the server keeps using the hosts, preferences and clock declared above
// it, and the model uses the server. Destruction runs in reverse, so the model goes first.
struct DevicesModelTest : ::testing::Test {
    ScriptedServerHost host{"/tmp/tolvan-devices-model"};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
    tolvan::testing::FakeClientPtr client;
    LocalServer server{host, box, *prefs, clock};
    DevicesModel model{server, TestClientExecutor::calls(client, clock), clock};

    void addDevice(const char* id, bool online) {
        PairedDevice device;
        device.id = id;
        device.name = id;
        device.online = online;
        box.addDevice(device);
        // Lets the server hear of the new device before the test goes on.
        ManualClock::drain();
    }
};

TEST_F(DevicesModelTest, GrantsReadBothHalvesAndAFailedHalfLeavesOnlyTheOther) {
    DBConnection shop;
    shop.id = "shop";
    shop.name = "shop";
    shop.remoteWrites = true;
    shop.access = DBAccess::Direct;
    client->answerAlways("connections", std::vector<DBConnection>{shop});
    // The projects request fails while the connections request succeeds, so the single row below
    // proves that one failure does not discard the other answer.
    client->failAlways("projects", tolvan::testing::FakeFailure::Transport);

    // Nothing has been read yet, so the model has no grants and uses the wording for none.
    EXPECT_EQ(model.readOnlyLabel(), QStringLiteral("Every project and connection"));
    model.appeared();
    ManualClock::drain();
    EXPECT_EQ(model.grants(),
              (std::vector<DeviceGrant>{{QStringLiteral("shop"), QStringLiteral("Database writes · direct"), false}}));
    EXPECT_EQ(model.readOnlyLabel(), QStringLiteral("Everything else"));
    model.disappeared();
}

TEST_F(DevicesModelTest, PresenceTickAndDisconnectRereadTheDevices) {
    addDevice("D1", true);
    addDevice("D2", true);
    model.appeared();
    ManualClock::drain();

    // The last connection closed; the store tells nobody.
    box.setOnline("D1", false);
    // The tick comes every 30 seconds. At 29 the row still shows the old state, and one more
    // second brings the reread.
    clock.advance(std::chrono::seconds(29));
    EXPECT_TRUE(model.rows()[0].online);
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(model.rows()[0].online);

    model.disconnect(QStringLiteral("D2"));
    // Checked without moving the clock or draining: disconnecting rereads the devices itself and
    // does not wait for the next tick.
    EXPECT_FALSE(model.rows()[1].online);
    EXPECT_EQ(box.calls().back(), "disconnect D2");

    model.disappeared();
    box.setOnline("D1", true);
    // Long enough for two ticks, so a timer still running would have turned the row online.
    clock.advance(std::chrono::seconds(60));
    EXPECT_FALSE(model.rows()[0].online) << "no tick once the window is gone";
}

TEST_F(DevicesModelTest, RenameAndRemoveAnswerTheirQuestions) {
    addDevice("D1", false);
    model.beginRename(QStringLiteral("D1"));
    ASSERT_TRUE(model.renaming());
    EXPECT_EQ(DevicesModel::renameTitle(*model.renaming()), QStringLiteral("Rename D1"));
    EXPECT_FALSE(DevicesModel::canRename(QStringLiteral(" \t")));
    // Leaves the rename question even though the name is refused, so the user is not held in it.
    model.rename(QStringLiteral("  "));
    EXPECT_FALSE(model.renaming());
    EXPECT_EQ(box.calls().size(), 0u) << "a blank name is never sent";

    model.beginRename(QStringLiteral("D1"));
    model.rename(QStringLiteral("Desk"));
    ManualClock::drain();
    EXPECT_EQ(model.rows()[0].name, QStringLiteral("Desk"));

    model.beginRemove(QStringLiteral("D1"));
    // The question uses the new name while the device is still addressed by its unchanged id.
    EXPECT_EQ(model.removeTitle(), QStringLiteral("Remove Desk?"));
    EXPECT_EQ(model.removeButton(), QStringLiteral("Remove Desk"));
    model.cancelRemove();
    // Cancelling ends the question and touches no device, so the removal has to be begun again
    // before it can be confirmed.
    EXPECT_EQ(model.rows().size(), 1u);
    model.beginRemove(QStringLiteral("D1"));
    model.confirmRemove(QStringLiteral("D1"));
    ManualClock::drain();
    EXPECT_TRUE(model.rows().empty());
    EXPECT_FALSE(model.removing());
}

}  // namespace
}  // namespace tolvan::ui
