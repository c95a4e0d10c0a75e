#pragma once
// Desktop notifications over the freedesktop notification service on the
// session bus. Notifications may be shown only when the service answers its
// capabilities question; the answer is asked once and kept for the run. GUI
// thread only.

#include <optional>

#include <QDBusConnection>
#include <QString>

namespace tolvan::ui {

class DesktopNotifications {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";

    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus()) : bus_(std::move(bus)) {}

    // Whether a notification service answers on the session bus.
    bool isAvailable();
    // Shows one notification at once; does nothing when no service answers.
    // Failures are dropped: a missed notification is not worth a banner.
    void notify(const QString& title, const QString& body);

private:
    QDBusConnection bus_;
    std::optional<bool> available_;
};

}  // namespace tolvan::ui
