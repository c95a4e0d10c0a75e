/*
 * Tests the notifier on the real session bus, where one exists, and on a private bus with a
 * service played by the test. There a notification goes from DesktopSystemActions over the
 * window's connection to the daemon and on to NotificationsService, which records it on another
 * thread under a mutex. A ping sent afterwards on the same connection shows when the record can be
 * read. The service has to be registered before the notifier is made, and is unregistered and
 * disconnected before its thread stops.
 */
#include "TolvanUI/views/desktop/DesktopNotifications.h"

#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include "TolvanUI/views/desktop/DesktopSystemActions.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

TEST(DesktopNotifications, AvailableExactlyWhenTheServiceIsOnTheSessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no answer to compare with, so the test is skipped and does
    // not fail.
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus answers here; the notification service cannot be asked";
    // The bus itself is asked, so the test holds on machines with and without a notification
    // service.
    const bool registered =
        bus.interface()->isServiceRegistered(QString::fromLatin1(DesktopNotifications::kService)).value();
    DesktopNotifications notifications;
    EXPECT_EQ(notifications.isAvailable(), registered);
    if (!registered) notifications.notify(QStringLiteral("api is done"), QString());  // a quiet no-op
}

// A bus of the test's own: a real dbus-daemon on a socket in a temporary
// folder, so what reaches the notification service can be seen.
struct NotificationsBus {
    tolvan::testing::TempDir dir;
    QProcess daemon;
    QString address;

    // A failed start or a daemon that prints nothing leaves address empty, which is what the test
    // asserts on.
    NotificationsBus() {
        const QString socket = QString::fromStdString((dir / "bus").string());
        // --print-address=1 writes the address to standard output, where the loop below reads it.
        // --nofork keeps the daemon as this QProcess's own child, so terminate reaches it.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--address=unix:path=") + socket});
        if (!daemon.waitForStarted(5000)) return;
        // Each wait lasts up to 5 s; a timeout or the daemon's exit ends the loop with address
        // still empty.
        while (address.isEmpty() && daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~NotificationsBus() {
        // Stopped here, before the members go. dir is declared before daemon and so destroyed
        // after it, which keeps the socket's folder in place until the process object is gone.
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    // Different names give separate connections, so the service and the window are two distinct
    // peers on the bus.
    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(address, name); }
};

// The notification service's side: it records the notifications it is
// sent, and answers the capabilities question only when it takes them.
// Calls reach it on a thread of its own, so the window's blocking question
// does not wait on itself.
class NotificationsService : public QDBusVirtualObject {
public:
    explicit NotificationsService(bool answersCapabilities) : answersCapabilities_(answersCapabilities) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        // When capabilities are not to be answered, the call falls through to the final return
        // false and the caller gets no list back.
        if (member == QLatin1String("GetCapabilities") && answersCapabilities_) {
            connection.send(message.createReply(QVariant(QStringList{QStringLiteral("body")})));
            return true;
        }
        if (member == QLatin1String("Notify")) {
            const QList<QVariant> args = message.arguments();
            {
                // Held for the push alone, so the reply is not sent with the mutex locked.
                std::scoped_lock lock(mutex_);
                // By the desktop notification standard arguments 3 and 4 are the summary and the
                // body, stored as "summary|body". A shorter call is answered but not recorded.
                if (args.size() >= 5) shown_.push_back(args[3].toString() + QLatin1Char('|') + args[4].toString());
            }
            // The reply to Notify is an unsigned id, hence 1u; a fixed one will do here.
            connection.send(message.createReply(QVariant(1u)));
            return true;
        }
        if (member == QLatin1String("Ping")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    std::vector<QString> shown() const {
        // The copy is made under the lock, since the service's thread may be adding to the list.
        std::scoped_lock lock(mutex_);
        return shown_;
    }

private:
    bool answersCapabilities_;
    mutable std::mutex mutex_;
    std::vector<QString> shown_;  // guarded by mutex_
};

TEST(DesktopNotifications, ThePostsOfTheDesktopGoOutOnlyWhenTheServiceSaysItTakesThem) {
    const struct Case {
        const char* name;
        bool answersCapabilities;
        std::vector<QString> shown;
    } cases[] = {
        {"the service answers its capabilities", true, {QStringLiteral("api is done|Review the worktree.")}},
        {"no answer to the capabilities question", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationsBus bus;
        ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
        QThread serviceThread;
        serviceThread.start();
        auto service = std::make_unique<NotificationsService>(c.answersCapabilities);
        // Moved before it is registered, so no call can reach it on the test's own thread.
        service->moveToThread(&serviceThread);
        QDBusConnection serviceSide = bus.connect(QStringLiteral("notifications-service"));
        ASSERT_TRUE(serviceSide.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), service.get()));
        ASSERT_TRUE(serviceSide.registerService(QString::fromLatin1(DesktopNotifications::kService)));

        QDBusConnection windowSide = bus.connect(QStringLiteral("notifications-window"));
        DesktopSystemActions system(nullptr, DesktopNotifications(windowSide));
        system.notify(QStringLiteral("api is done"), QStringLiteral("Review the worktree."));
        // Messages from one sender arrive in order: once the ping is
        // answered, a notification sent before it has arrived too.
        const QDBusMessage ping = windowSide.call(QDBusMessage::createMethodCall(
            QString::fromLatin1(DesktopNotifications::kService), QStringLiteral("/org/freedesktop/Notifications"),
            QString::fromLatin1(DesktopNotifications::kService), QStringLiteral("Ping")));
        EXPECT_EQ(ping.type(), QDBusMessage::ReplyMessage) << ping.errorMessage().toStdString();
        EXPECT_EQ(service->shown(), c.shown);

        // Unregistered first so that no further call is routed to the service, then both
        // connections are dropped and the thread is stopped. wait is needed because destroying a
        // QThread that still runs aborts the program.
        serviceSide.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications-window"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications-service"));
        serviceThread.quit();
        serviceThread.wait();
    }
}

}  // namespace
}  // namespace tolvan::ui
