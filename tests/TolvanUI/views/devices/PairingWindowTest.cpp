/*
 * Walks the pairing window through its states, from remote access off over waiting for a device to
 * paired, denied, expired or failed. The window's controller follows a real local server that runs
 * on a scripted host, while a fake device host plays the device that redeems a code. Starting and
 * stopping the server takes turns of the event loop, so those steps are waited for, whereas a
 * change made at the fake host just needs a drain. Expiry comes from moving the manual clock.
 */
#include "TolvanUI/views/devices/PairingWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "TolvanUI/models/devices/PairingController.h"
#include "TolvanUI/models/devices/PairingScreen.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "TolvanUI/views/devices/QRCodeView.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"
#include "tests/TolvanUI/views/server/HostScreenshot.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::RecordingSystemActions;
using testing::ScriptedServerHost;

// Runs the event loop until the condition holds, for ten seconds at most, and returns false when
// time runs out. Callers assert on the result, since what follows relies on the state reached.
bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

// Keeps the order of the window's buttons, which matters because the tests pick buttons by index:
// the dismissing one at 0 and the main one at 1 wherever two are shown.
QStringList buttonTexts(const PairingWindow& window) {
    QStringList texts;
    for (const QPushButton* button : window.buttons()) texts << button->text();
    return texts;
}

// The server is declared last because it refers to the members above it, and so it is destroyed
// first. The windows are locals of the tests and are gone before TearDown stops the server.
struct PairingWindowTest : ::testing::Test {
    ScriptedServerHost host{"/tmp/tolvan-pairing-view"};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
    RecordingSystemActions actions;
    LocalServer server{host, box, *prefs, clock};

    void TearDown() override {
        server.stop();
        // Stopping does not finish at once. The wait keeps the host, clock and prefs alive until
        // the server has no task left that could use them.
        ASSERT_TRUE(eventually([&] { return !server.hasTask(); }));
    }
    void shoot(PairingWindow& window, const char* state) {
        for (const bool dark : {false, true}) {
            window.setPalette(testing::hostPalette(dark));
            ManualClock::drain();  // the layout requests the new texts posted
            // The size hint is right only after the drain above has let the layout take in the new
            // texts.
            window.resize(window.sizeHint());
            testing::saveScreenshot(window, QStringLiteral("pairing"), QString::fromLatin1(state), dark);
        }
        window.setPalette(testing::hostPalette(false));
    }
};

TEST_F(PairingWindowTest, TurningRemoteAccessOnLeadsToAWaitingCodeAndAllowPairs) {
    PairingWindow window(server, actions, clock);
    window.show();
    EXPECT_EQ(window.controller().content(), PairingContent::RemoteAccessOff);
    EXPECT_EQ(buttonTexts(window), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Turn On Remote Access")}));
    EXPECT_TRUE(window.buttons()[1]->isDefault());
    shoot(window, "remote-access-off");

    QTest::mouseClick(window.buttons()[1], Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return window.controller().content() == PairingContent::Waiting; }));
    EXPECT_TRUE(window.qrCode().hasCode());
    EXPECT_EQ(window.qrCode().text(), window.controller().link());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("pairingCode"))->accessibleName().left(5),
              QStringLiteral("Code "));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("pairingAddresses"))->text(),
              QStringLiteral("100.100.1.2:6868\n192.168.1.20:6868"));
    shoot(window, "waiting");

    // The device reports its address in the IPv4-mapped IPv6 form, as a dual-stack socket shows an
    // IPv4 peer.
    box.redeem(*window.controller().pairingID(), "Studio iPad", DeviceKind::Ipad, "::ffff:192.168.1.20");
    ManualClock::drain();
    ASSERT_EQ(window.controller().content(), PairingContent::DeviceAsks);
    EXPECT_EQ(buttonTexts(window), (QStringList{QStringLiteral("Deny"), QStringLiteral("Allow Studio iPad")}));
    shoot(window, "device-asks");

    // No key lets a device in: Return does nothing, even on the focused Allow.
    window.buttons()[1]->setFocus();
    // Return is sent both to the window, where a default button would take it, and to the Allow
    // button itself.
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::keyClick(window.buttons()[1], Qt::Key_Return);
    ManualClock::drain();
    EXPECT_EQ(window.controller().content(), PairingContent::DeviceAsks);

    QTest::mouseClick(window.buttons()[1], Qt::LeftButton);
    EXPECT_EQ(window.controller().content(), PairingContent::Paired);
    EXPECT_EQ(server.devices().devices.size(), 1u);
    shoot(window, "paired");

    // Copied before the click on Done, as the expectation below needs the ID after the pairing has
    // been cancelled.
    const std::string id = *window.controller().pairingID();
    QTest::mouseClick(window.buttons()[0], Qt::LeftButton);  // Done
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(box.calls().back(), "cancel " + id);
    EXPECT_TRUE(server.pairings().empty());
}

TEST_F(PairingWindowTest, EscapeDeniesAnAskingDeviceAndNewCodeStartsOver) {
    // With the server started before the window exists, the window reaches the waiting state
    // without a click on Turn On Remote Access.
    server.setRemoteAccess(true);
    server.start();
    PairingWindow window(server, actions, clock);
    window.show();
    ASSERT_TRUE(eventually([&] { return window.controller().content() == PairingContent::Waiting; }));
    const std::string first = *window.controller().pairingID();
    box.redeem(first, "Unknown", DeviceKind::Other, "203.0.113.9");
    ManualClock::drain();

    // What Escape does depends on the state: here it denies the asking device and leaves the
    // window open, while on the expired code below it closes the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "Escape denies, it does not close";
    EXPECT_EQ(window.controller().content(), PairingContent::Denied);
    shoot(window, "denied");

    QTest::keyClick(&window, Qt::Key_Return);  // New Code
    EXPECT_NE(*window.controller().pairingID(), first);
    EXPECT_EQ(window.controller().content(), PairingContent::Waiting);

    // Time moves only on the manual clock, so the code expires without a real wait. The drain then
    // delivers the change to the window.
    clock.advance(std::chrono::seconds(601));
    ManualClock::drain();
    EXPECT_EQ(window.controller().content(), PairingContent::Expired);
    shoot(window, "expired");

    QTest::keyClick(&window, Qt::Key_Escape);  // Cancel
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PairingWindowTest, TheWindowKeepsItsHeightFromStateToStateAndTheCodeSitsBelowTheQR) {
    PairingWindow window(server, actions, clock);
    window.show();
    ManualClock::drain();
    // The height in the remote-access-off state is the measure that the later states are compared
    // with.
    const int height = window.height();
    const auto settled = [&] {
        ManualClock::drain();
        QApplication::processEvents();
        return window.height();
    };
    QTest::mouseClick(window.buttons()[1], Qt::LeftButton);  // Turn On Remote Access
    ASSERT_TRUE(eventually([&] { return window.controller().content() == PairingContent::Waiting; }));
    EXPECT_EQ(settled(), height) << "waiting";
    const QLabel* code = window.findChild<QLabel*>(QStringLiteral("pairingCode"));
    // The bottom edge of the QR code is mapped into window coordinates, since it and the code
    // label may have different parents and their own positions could not be compared.
    const int qrBottom = window.qrCode().mapTo(&window, QPoint(0, window.qrCode().height())).y();
    EXPECT_LE(qrBottom, code->mapTo(&window, QPoint(0, 0)).y());
    EXPECT_EQ(window.qrCode().height(), PairingScreen::kQRSide);

    box.redeem(*window.controller().pairingID(), "Studio iPad", DeviceKind::Ipad, "::ffff:192.168.1.20");
    // The comma expression drains first and then reads the content, so the assertion sees the
    // state after the redeem.
    ASSERT_EQ((ManualClock::drain(), window.controller().content()), PairingContent::DeviceAsks);
    EXPECT_EQ(settled(), height) << "device asks";
    QTest::keyClick(&window, Qt::Key_Escape);  // Deny
    ASSERT_EQ(window.controller().content(), PairingContent::Denied);
    EXPECT_EQ(settled(), height) << "denied";
}

TEST_F(PairingWindowTest, StartingAndFailureStatesShowTheirTexts) {
    // The script must be set before start(). Holding the run keeps the server from coming up, so
    // the starting state stays long enough to be checked.
    host.script({ScriptedServerHost::Step::Kind::Hold, ServerRunEnd{true, std::nullopt, {}}});
    server.setRemoteAccess(true);
    server.start();
    PairingWindow window(server, actions, clock);
    window.show();
    EXPECT_EQ(window.controller().content(), PairingContent::Starting);
    EXPECT_EQ(buttonTexts(window), QStringList{QStringLiteral("Cancel")});
    shoot(window, "starting");
    server.stop();
    // The held run has to be over before the next one is scripted and started.
    ASSERT_TRUE(eventually([&] { return !server.hasTask(); }));

    host.script({ScriptedServerHost::Step::Kind::Fail, ServerRunEnd{false, EADDRINUSE, "in use"}});
    // The holder's name and process ID turn up in the failure text below: "Foo" and 501 become
    // "Foo (pid 501)".
    host.setPortHolder(ServerPortHolder{"Foo", 501});
    server.start();
    ASSERT_TRUE(eventually([&] { return server.state().isFailed(); }));
    // After the failure the window offers to turn remote access on again, although the setting was
    // already on, and shows the reason beside it.
    EXPECT_EQ(window.controller().content(), PairingContent::RemoteAccessOff);
    const QLabel* failure = window.findChild<QLabel*>(QStringLiteral("serverFailure"));
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(),
              QStringLiteral("Port 6868 is in use by Foo (pid 501).\nQuit it, then turn the server on."));
    shoot(window, "server-failed");
}

}  // namespace
}  // namespace tolvan::ui
