/*
 * Builds the texts of a paired device's row from its stored record. The current time is passed in
 * rather than read here, so rows built with the same value agree with each other. Dates are
 * converted to local time and written in the default locale's short form.
 */
#include "TolvanUI/models/devices/DeviceRowData.h"

#include <QDateTime>
#include <QLocale>

#include "TolvanCore/devices/DeviceKind.h"
#include "TolvanCore/devices/DeviceVia.h"
#include "TolvanCore/devices/HostAddress.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanUI/models/runtime/DisplayText.h"

namespace tolvan::ui {
namespace {

QDateTime localDateTime(Timestamp t) { return QDateTime::fromMSecsSinceEpoch(t.millisSinceEpoch).toLocalTime(); }

// A string_view need not end in a null character, so its length is passed along.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QString kindSymbol(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Ipad: return QStringLiteral("ipad");
        case DeviceKind::Iphone: return QStringLiteral("iphone");
        case DeviceKind::Mac: return QStringLiteral("laptopcomputer");
        case DeviceKind::Linux: return QStringLiteral("server.rack");
        case DeviceKind::Other: break;
    }
    return QStringLiteral("desktopcomputer");
}

// Whole units are rounded down: 59 s is "just now", 3599 s is "59 min ago" and 86399 s is "23 h
// ago". A time later than now is clamped to zero and also reads "just now".
QString timeAgo(Timestamp t, Timestamp now) {
    const std::int64_t seconds = std::max<std::int64_t>(0, (now.millisSinceEpoch - t.millisSinceEpoch) / 1000);
    if (seconds < 60) return QStringLiteral("just now");
    if (seconds < 3600) return QStringLiteral("%1 min ago").arg(seconds / 60);
    if (seconds < 86400) return QStringLiteral("%1 h ago").arg(seconds / 3600);
    return QLocale().toString(localDateTime(t), QLocale::ShortFormat);
}

QString networkText(const std::optional<std::string>& address) {
    if (!address) return {};
    return fromUtf8(label(classifyAddress(*address))) + QStringLiteral(" · ") +
           QString::fromStdString(unmapIPv4(*address));
}

DeviceRowData DeviceRowData::of(const PairedDevice& device, Timestamp now) {
    DeviceRowData row;
    row.id = QString::fromStdString(device.id);
    row.symbolName = kindSymbol(device.kind);
    row.online = device.online;
    row.name = DisplayText::deviceName(QString::fromStdString(device.name));
    row.detail = fromUtf8(label(device.kind)) + QStringLiteral(" · Paired ") +
                 QLocale().toString(localDateTime(device.pairedAt).date(), QLocale::ShortFormat);
    // Being online wins over a stored last-seen time, which is looked at for offline devices
    // alone.
    if (device.online) {
        row.presence = QStringLiteral("Online now");
    } else if (!device.lastSeen) {
        row.presence = QStringLiteral("Not seen yet");
    } else {
        row.presence = QStringLiteral("Last seen ") + timeAgo(*device.lastSeen, now);
    }
    row.networkText = ui::networkText(device.lastAddress);
    // Uses the cleaned name, so it must come after row.name is set.
    row.moreLabel = QStringLiteral("More for ") + row.name;
    return row;
}

}  // namespace tolvan::ui
