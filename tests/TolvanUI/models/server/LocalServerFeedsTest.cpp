/*
 * Drives a LocalServer over a scripted server host, a fake box and in-memory preferences, and
 * checks what it mirrors from the box: remote writes, agent queries, pairings and devices. The
 * tests change the box directly, at times from another thread, then call ManualClock::drain() so
 * the queued news reaches the mirror before it is read. The last test walks through the conditions
 * a setup link needs, in the order a user would meet them.
 */
#include "TolvanUI/models/server/LocalServer.h"

#include <thread>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::ScriptedServerHost;

RemoteGitWrite numberedWrite(int n) {
    RemoteGitWrite w;
    w.id = Uuid::random();
    // The number goes into the action because the id is random and tells nothing about order.
    w.action = "write " + std::to_string(n);
    w.checkout = "app";
    return w;
}

struct LocalServerFeedsTest : ::testing::Test {
    ScriptedServerHost server{"/tmp/tolvan-feeds"};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
};

TEST_F(LocalServerFeedsTest, WritesFromOtherThreadsLandNewestFirstAndBounded) {
    box.record(numberedWrite(0));  // before the server object exists
    LocalServer local(server, box, *prefs, clock);
    // Nothing has been drained yet, so write 0 must have been copied during construction.
    ASSERT_EQ(local.remoteWrites().size(), 1u);

    // The box records on its request threads.
    std::thread requests([this] {
        for (int n = 1; n <= 60; ++n) box.record(numberedWrite(n));
    });
    // After the join all writes are in the box, so the unchanged size below comes from the mirror
    // waiting for the event loop and not from a slow thread.
    requests.join();
    EXPECT_EQ(local.remoteWrites().size(), 1u) << "mirrors change only on the GUI thread";
    ManualClock::drain();

    // The box saw 61 writes, 0 to 60. Newest first, the mirror keeps 60 down to 11, which makes
    // 50, and drops 10 down to 0.
    ASSERT_EQ(local.remoteWrites().size(), LocalServer::kActivityLimit);
    EXPECT_EQ(local.remoteWrites().front().action, "write 60");
    EXPECT_EQ(local.remoteWrites().back().action, "write 11");

    AgentQuery query;
    query.id = Uuid::random();
    query.statement = "select 1";
    box.record(query);
    ManualClock::drain();
    ASSERT_EQ(local.agentQueries().size(), 1u);
    EXPECT_EQ(local.agentQueries().front(), query);
}

TEST_F(LocalServerFeedsTest, PairingsFollowTheBoxUntilForgotten) {
    LocalServer local(server, box, *prefs, clock);
    QSignalSpy devicesChanged(&local, &LocalServer::devicesChanged);

    const Pairing first = local.newPairing();
    const Pairing second = local.newPairing();
    ASSERT_EQ(local.pairings().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Pairing::Waiting>(local.pairing(second.id)->state));

    // A device presents the first code on a request thread; the mirror follows.
    std::thread([&] { box.redeem(first.id, "Studio iPad", DeviceKind::Ipad, "10.0.0.2"); }).join();
    ManualClock::drain();
    EXPECT_TRUE(std::holds_alternative<Pairing::Redeemed>(local.pairing(first.id)->state));

    // The approval time comes from the same manual clock the pairing's expiry is measured with.
    box.approve(first.id, local.wallNow());
    ManualClock::drain();
    EXPECT_TRUE(std::holds_alternative<Pairing::Approved>(local.pairing(first.id)->state));
    ASSERT_EQ(local.devices().devices.size(), 1u);
    EXPECT_GE(devicesChanged.count(), 1);

    // Forgetting an approved pairing leaves the box's pairing and the device alone.
    local.forgetPairing(first.id);
    EXPECT_FALSE(local.pairing(first.id));
    EXPECT_TRUE(std::holds_alternative<Pairing::Approved>(box.stored(first.id)->state));
    EXPECT_EQ(local.devices().devices.size(), 1u);

    // An id this object does not keep is still cancelled in the box.
    local.forgetPairing("ffffffffffffffff");
    EXPECT_EQ(box.calls().back(), "cancel ffffffffffffffff");
    // Only the second pairing is left: the first was forgotten and the cancelled id was never in
    // the mirror.
    EXPECT_EQ(local.pairings().size(), 1u);

    // Past its expiry the next refresh shows it expired, and once the box
    // dropped it, it leaves.
    clock.advance(std::chrono::minutes(11));
    local.refreshPairings();
    EXPECT_TRUE(std::holds_alternative<Pairing::Expired>(local.pairing(second.id)->state));
    box.drop(second.id);
    ManualClock::drain();
    EXPECT_TRUE(local.pairings().empty());
}

TEST_F(LocalServerFeedsTest, ASetupLinkNeedsRemoteAccessAndTheIdentity) {
    LocalServer local(server, box, *prefs, clock);
    const Pairing pairing = local.newPairing();
    EXPECT_FALSE(local.setupLink(pairing)) << "remote access off";

    local.setRemoteAccess(true);
    EXPECT_FALSE(local.setupLink(pairing)) << "no identity before a start with remote access";

    // The link is read right after this call without a drain, so start() has to obtain the
    // identity before it returns.
    local.start();
    const auto setup = local.setupLink(pairing);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->code, pairing.secret);
    EXPECT_EQ(setup->pin, std::string(64, 'a'));
    EXPECT_EQ(setup->url, "https://100.100.1.2:6868");
    local.stop();
}

}  // namespace
}  // namespace tolvan::ui
