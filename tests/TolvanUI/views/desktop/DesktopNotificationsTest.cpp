#include "TolvanUI/views/desktop/DesktopNotifications.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace tolvan::ui {
namespace {

TEST(DesktopNotifications, AvailableExactlyWhenTheServiceIsOnTheSessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus answers here; the notification service cannot be asked";
    const bool registered =
        bus.interface()->isServiceRegistered(QString::fromLatin1(DesktopNotifications::kService)).value();
    DesktopNotifications notifications;
    EXPECT_EQ(notifications.isAvailable(), registered);
    if (!registered) notifications.notify(QStringLiteral("api is done"), QString());  // a quiet no-op
}

}  // namespace
}  // namespace tolvan::ui
