/*
 * Follows one pairing window from opening to close: the code waits, a device redeems it, the user
 * allows or denies it, or it runs out. PairingController shows this as a content state and
 * buttons, and works through LocalServer, which talks to the fake device store. Server start and
 * stop take real time and are awaited with eventually(), whereas expiry follows the manual clock.
 * The tests also hold the controller to cleaning up: a pairing is cancelled when its window is
 * done with it, and a copied link does not stay on the clipboard.
 */
#include "TolvanUI/models/devices/PairingController.h"

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::RecordingSystemActions;
using testing::ScriptedServerHost;

// Runs the Qt event loop until the condition holds, for at most ten real seconds. Moving the
// manual clock does not shorten this wait.
bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

struct PairingControllerTest : ::testing::Test {
    ScriptedServerHost host{"/tmp/tolvan-pairing"};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
    RecordingSystemActions actions;
    LocalServer server{host, box, *prefs, clock};
    // Declared last because makeWindow() uses the server, actions and clock, which must already
    // exist.
    std::unique_ptr<PairingController> window = makeWindow();

    std::unique_ptr<PairingController> makeWindow() {
        return std::make_unique<PairingController>(
            server, actions, clock, [this] { return actions.copied.empty() ? QString() : actions.copied.back(); });
    }
    // Remote access on and the server running, with the window's code waiting.
    void openWaiting() {
        server.setRemoteAccess(true);
        server.start();
        window->appeared();
        // A failed assertion here leaves just this helper, not the test that called it.
        ASSERT_TRUE(eventually([&] { return window->content() == PairingContent::Waiting; }));
    }
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& call : box.calls())
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }
    void TearDown() override {
        // The window goes before the server it refers to. The server's task must then have ended
        // before the fixture's members are destroyed, since it still uses the host and the clock.
        window.reset();
        server.stop();
        ASSERT_TRUE(eventually([&] { return !server.hasTask(); }));
    }
};

TEST_F(PairingControllerTest, RemoteAccessOffOpensNoPairingUntilTurnedOn) {
    window->appeared();
    EXPECT_FALSE(window->pairingID());
    EXPECT_EQ(window->content(), PairingContent::RemoteAccessOff);
    ASSERT_EQ(window->buttons().size(), 2u);
    EXPECT_EQ(window->buttons()[1].text, QStringLiteral("Turn On Remote Access"));

    window->trigger(PairingButton::Action::TurnOnRemoteAccess);
    EXPECT_TRUE(server.remoteAccess());
    EXPECT_TRUE(server.hasTask());
    // The pairing is opened at once, before the server listens, and the window shows Starting in
    // the meantime.
    ASSERT_TRUE(window->pairingID());
    EXPECT_EQ(window->content(), PairingContent::Starting) << "the code shows once the server listens";
    EXPECT_EQ(window->buttons().size(), 1u);

    ASSERT_TRUE(eventually([&] { return window->content() == PairingContent::Waiting; }));
    // The server now listens on the IPv6 wildcard address, so that other devices can reach it.
    EXPECT_EQ(host.runs().back().host, "::");
    EXPECT_TRUE(window->link().startsWith(QStringLiteral("tolvanbox://pair?")));
}

TEST_F(PairingControllerTest, AllowPairsTheDeviceAndClosingForgetsThePairingOnce) {
    openWaiting();
    // Copied now, because the controller is destroyed before the last checks use the id.
    const std::string id = *window->pairingID();
    box.redeem(id, "Studio iPad", DeviceKind::Ipad, "::ffff:192.168.1.20");
    ManualClock::drain();
    ASSERT_EQ(window->content(), PairingContent::DeviceAsks);
    EXPECT_EQ(window->buttons()[1].text, QStringLiteral("Allow Studio iPad"));

    window->trigger(PairingButton::Action::Allow);
    EXPECT_EQ(window->content(), PairingContent::Paired);
    EXPECT_EQ(server.devices().devices.size(), 1u);

    bool closed = false;
    QObject::connect(window.get(), &PairingController::closeRequested, [&] { closed = true; });
    window->trigger(PairingButton::Action::Close);
    EXPECT_TRUE(closed);
    // Both the disappearance and the destruction below end the pairing, and the check after them
    // demands a single cancel call between the two.
    window->disappeared();
    window.reset();
    EXPECT_EQ(calls("cancel"), std::vector<std::string>{"cancel " + id});
    // Cancelling after approval removes the pairing from the server's list but does not take back
    // what was approved.
    EXPECT_TRUE(std::holds_alternative<Pairing::Approved>(box.stored(id)->state)) << "the device keeps its key";
    EXPECT_TRUE(server.pairings().empty());
}

TEST_F(PairingControllerTest, NewCodeForgetsTheDeniedPairingBeforeOpeningAnother) {
    openWaiting();
    const std::string first = *window->pairingID();
    box.redeem(first, "Unknown", DeviceKind::Other, "203.0.113.9");
    ManualClock::drain();
    window->trigger(PairingButton::Action::Deny);
    EXPECT_EQ(window->content(), PairingContent::Denied);

    window->trigger(PairingButton::Action::NewCode);
    const std::string second = *window->pairingID();
    EXPECT_NE(second, first);
    // A copy, so that both iterators below come from one container and can be compared by
    // position.
    const auto all = box.calls();
    const auto cancelAt = std::find(all.begin(), all.end(), "cancel " + first);
    const auto newAt = std::find(all.begin(), all.end(), "new " + second);
    ASSERT_NE(cancelAt, all.end());
    // The old pairing is cancelled before the new one is opened, so the two do not exist side by
    // side.
    EXPECT_LT(cancelAt, newAt);
    EXPECT_FALSE(server.pairing(first));
    EXPECT_EQ(window->content(), PairingContent::Waiting);
}

TEST_F(PairingControllerTest, AnUnusedCodeTurnsExpiredWithoutAnyOtherChange) {
    openWaiting();
    // A code is still good at exactly 600 seconds and expires one second later. Nothing but the
    // clock moves, so the controller must notice this by itself.
    clock.advance(std::chrono::seconds(600));
    ManualClock::drain();
    EXPECT_EQ(window->content(), PairingContent::Waiting);
    clock.advance(std::chrono::seconds(1));
    ManualClock::drain();
    EXPECT_EQ(window->content(), PairingContent::Expired);
}

TEST_F(PairingControllerTest, ACopiedLinkLeavesTheClipboardWithItsPairing) {
    const struct Case {
        const char* name;
        // Takes the fixture as a parameter because these lambdas capture nothing. Each one ends
        // the pairing in a different way.
        std::function<void(PairingControllerTest&)> settle;
        bool userCopiedSince;
        bool cleared;
    } cases[] = {
        {"denied",
         [](PairingControllerTest& t) {
             t.box.redeem(*t.window->pairingID(), "X", DeviceKind::Other, "10.0.0.3");
             t.window->deny();
         },
         false, true},
        {"window closed", [](PairingControllerTest& t) { t.window->disappeared(); }, false, true},
        {"expired",
         [](PairingControllerTest& t) {
             t.clock.advance(std::chrono::minutes(11));
             ManualClock::drain();
         },
         false, true},
        {"the user copied something else since", [](PairingControllerTest& t) { t.window->disappeared(); }, true,
         false},
    };
    openWaiting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shows the window again after a case that closed it; the new code then gives the case a
        // fresh pairing, whatever state the last one left.
        window->appeared();
        window->newCode();
        ManualClock::drain();
        ASSERT_EQ(window->content(), PairingContent::Waiting);
        // Drops what earlier cases copied, so the single entry checked below is this case's link.
        actions.copied.clear();
        window->copyLink();
        ASSERT_EQ(actions.copied, std::vector<QString>{window->link()});
        // The clipboard now holds the user's own text, which must survive the end of the pairing.
        if (c.userCopiedSince) actions.copied.push_back(QStringLiteral("mine"));
        c.settle(*this);
        ManualClock::drain();
        // Clearing shows up as an empty string copied last. In the final case the user's text
        // stays last, so nothing was cleared.
        EXPECT_EQ(!actions.copied.empty() && actions.copied.back().isEmpty(), c.cleared);
    }
}

}  // namespace
}  // namespace tolvan::ui
