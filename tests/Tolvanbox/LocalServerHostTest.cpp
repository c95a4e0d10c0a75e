/*
 * Runs a LocalServer over an in-process box and a loopback port, from a plain start and stop to a
 * device paired through the QR code. The fixture supplies the box, the hosts over its services,
 * in-memory preferences, a clock and one port number. A test passes these to a LocalServer
 * directly or through DesktopServer. Starting, stopping and pairing finish later than the call
 * that begins them, so the tests wait on model state before they check sockets, text or results.
 */
#include "TolvanUI/models/server/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/devices/PairingService.h"
#include "TolvanUI/models/devices/PairingController.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SteadyClock.h"
#include "TolvanUI/views/devices/PairingWindow.h"
#include "TolvanUI/views/devices/QRCodeView.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopServer.h"
#include "Tolvanbox/InProcessDeviceHost.h"
#include "Tolvanbox/InProcessServerHost.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

// qWaitFor keeps processing Qt events between checks, so work queued on this thread goes on while
// the test waits; a plain sleep would stall it.
bool localServerEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }

std::uint16_t freePort() { return tolvan::testing::unusedLoopbackPort(); }
bool accepts(std::uint16_t port) { return tolvan::testing::loopbackAccepts(port); }

// Declaration order matters: the hosts take the box's services and the box lives inside dir, so
// destruction in reverse removes the hosts first and the directory last.
struct LocalServerHostTest : ::testing::Test {
    tolvan::testing::TempDir dir;
    DesktopBox box{dir.path() / "data"};
    InProcessServerHost serverHost{box.services()};
    InProcessDeviceHost deviceHost{box.services()};
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    SteadyClock clock;
    const std::uint16_t port = freePort();
};

TEST_F(LocalServerHostTest, ServesTheBoxAndNamesATakenPort) {
    LocalServer server(serverHost, deviceHost, *prefs, clock, port);
    server.start();
    ASSERT_TRUE(localServerEventually([&] { return server.state().kind == ServerState::Kind::Running; }));
    EXPECT_TRUE(accepts(port));
    // Copied now, because the path is needed again after shutdown to check that the socket file is
    // gone.
    const std::string agentSocket = *server.agentSocketPath();
    EXPECT_TRUE(std::filesystem::is_socket(agentSocket));

    // A second server on the same port finds it taken; the holder is this
    // very process, which the lookup passes over.
    InProcessServerHost otherHost{box.services()};
    LocalServer other(otherHost, deviceHost, *prefs, clock, port);
    other.start();
    ASSERT_TRUE(localServerEventually([&] { return other.state().isFailed(); }));
    EXPECT_EQ(other.state().failure->sentence, QStringLiteral("Port %1 is in use by another app.").arg(port));
    EXPECT_FALSE(other.hasTask());

    server.shutdown();
    // Right after shutdown the stop may still be under way. This fails only if all three hold at
    // once: a task, state Running and a port that still accepts.
    EXPECT_FALSE(server.hasTask() && server.state().kind == ServerState::Kind::Running && accepts(port));
    ASSERT_TRUE(localServerEventually([&] { return !server.hasTask(); }));
    EXPECT_EQ(server.state().kind, ServerState::Kind::Stopped);
    EXPECT_FALSE(accepts(port));
    // symlink_status does not follow links, so even a dangling link left at the path would count
    // as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(agentSocket)));
}

TEST_F(LocalServerHostTest, TheProgramStartsItsServerUnlessToldNotTo) {
    const struct Case {
        const char* name;
        std::optional<QString> stored;
        bool starts;
    } cases[] = {
        {"nothing stored", std::nullopt, true},
        {"stored false", QStringLiteral("false"), false},
        {"anything else", QStringLiteral("later"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one Prefs, so each one sets or removes the key; otherwise "false" from
        // the second case would carry over.
        if (c.stored) prefs->setString(QString::fromLatin1(LocalServer::kStartOnLaunchKey), *c.stored);
        else prefs->remove(QString::fromLatin1(LocalServer::kStartOnLaunchKey));
        DesktopServer desktop(box.services(), *prefs, clock, port);
        desktop.launch();
        // Checked without a wait: launch has to decide before it returns whether there is a task.
        EXPECT_EQ(desktop.server().hasTask(), c.starts);
        if (c.starts) {
            ASSERT_TRUE(
                localServerEventually([&] { return desktop.server().state().kind == ServerState::Kind::Running; }));
        }
        desktop.quit();
        EXPECT_FALSE(accepts(port)) << "a quit leaves nothing listening";
    }
}

// Decodes the QR code in a picture with zbar's command-line reader.
QString decodeQR(const QImage& image) {
    const QString path = QDir::temp().filePath(QStringLiteral("tolvan-qr-%1.png").arg(::getpid()));
    image.save(path);
    QProcess zbar;
    // --raw prints the bare payload without the symbol type, and -q drops the statistics. If the
    // reader cannot start, the output is empty and the caller's comparison with the link fails.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    zbar.waitForFinished(20'000);
    QFile::remove(path);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST_F(LocalServerHostTest, APairingWalksFromTheQRCodeToAPairedDevice) {
    LocalServer server(serverHost, deviceHost, *prefs, clock, port);
    testing::RecordingSystemActions actions;
    PairingWindow window(server, actions, clock);
    window.show();
    ASSERT_EQ(window.controller().content(), PairingContent::RemoteAccessOff);
    QTest::mouseClick(window.buttons().back(), Qt::LeftButton);  // Turn On Remote Access

    ASSERT_TRUE(localServerEventually([&] { return window.controller().content() == PairingContent::Waiting; }))
        << server.state().failure.value_or(ServerFailure{}).sentence.toStdString();
    EXPECT_TRUE(server.lastRun()->https);
    const QString link = window.controller().link();
    EXPECT_TRUE(link.startsWith(QStringLiteral("tolvanbox://pair?")));
    // Grabs the widget's painted pixels, so this covers the drawing of the code as well as the
    // link behind it.
    EXPECT_EQ(decodeQR(window.qrCode().grab().toImage()), link);

    // The device presents the link's secret and waits for the decision.
    const auto setup = BoxSetup::parsing(link.toStdString());
    ASSERT_TRUE(setup);
    std::optional<PairGranted> granted;
    std::thread device([&] {
        PairRedeem redeem{setup->code, "Studio iPad", DeviceKind::Ipad, std::nullopt};
        granted = box.services().pairing->redeem(redeem, "::ffff:192.168.1.20", Timestamp::now());
    });
    // Kept in a bool instead of asserted here: a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the process. The assertion follows the join,
    // as does the first read of granted, which the thread writes.
    const bool asked =
        localServerEventually([&] { return window.controller().content() == PairingContent::DeviceAsks; });
    if (asked && window.buttons().back()->text() == QStringLiteral("Allow Studio iPad"))
        QTest::mouseClick(window.buttons().back(), Qt::LeftButton);
    else box.services().pairing->shutdown();  // ends the device's wait
    device.join();
    ASSERT_TRUE(asked);
    EXPECT_EQ(window.controller().content(), PairingContent::Paired);

    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->name, "Studio iPad");
    const auto devices = box.services().devices->devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front().id, granted->deviceID);

    window.close();
    server.shutdown();
}

}  // namespace
}  // namespace tolvan::ui
