/*
 * Sends notifications through short-lived D-Bus proxies made for each call. isAvailable asks the
 * service one blocking question and keeps the answer in available_; notify goes through it first,
 * so the first notification may wait for that check. The sending itself does not block, and its
 * reply is not read.
 */
#include "TolvanUI/views/desktop/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace tolvan::ui {
namespace {

constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

// A service that hangs must not hold the window for D-Bus's 25 seconds.
constexpr int kCapabilitiesTimeoutMs = 2000;

QDBusInterface notificationService(const QDBusConnection& bus) {
    return QDBusInterface(QString::fromLatin1(DesktopNotifications::kService), QString::fromLatin1(kNotificationsPath),
                          QString::fromLatin1(DesktopNotifications::kService), bus);
}

}  // namespace

bool DesktopNotifications::isAvailable() {
    // This tests whether an answer is stored, not whether it was yes: a stored false also stays
    // for the object's life, so a service that starts later is not noticed.
    if (!available_) {
        if (!bus_.isConnected()) {
            available_ = false;
        } else {
            QDBusInterface service = notificationService(bus_);
            service.setTimeout(kCapabilitiesTimeoutMs);
            const QDBusReply<QStringList> reply = service.call(QStringLiteral("GetCapabilities"));
            available_ = reply.isValid();
        }
    }
    return *available_;
}

void DesktopNotifications::notify(const QString& title, const QString& body) {
    if (!isAvailable()) return;
    QDBusInterface service = notificationService(bus_);
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tolvanbox"));
    // Asynchronous: the GUI thread never waits for the notification daemon.
    service.asyncCall(QStringLiteral("Notify"), QStringLiteral("Tolvanbox"), 0u, QString(), title, body, QStringList(),
                      hints, -1);
}

}  // namespace tolvan::ui
