#pragma once
// One paired device as its row in the Devices window shows it: icon, name,
// kind and pairing date, presence, and the network it was last seen on. Pure.

#include <optional>
#include <string>

#include <QString>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {
struct PairedDevice;
enum class DeviceKind;
}  // namespace tolvan

namespace tolvan::ui {

struct DeviceRowData {
    QString id;
    QString symbolName;  // the kind's symbol
    bool online = false;
    QString name;         // cleaned and cut
    QString detail;       // "iPhone · Paired 1/5/26"
    QString presence;     // "Online now", "Not seen yet" or "Last seen …"
    QString networkText;  // the presence tool tip; empty without an address
    QString moreLabel;    // accessible name of the row's menu button

    static DeviceRowData of(const PairedDevice& device, Timestamp now);

    // The presence text is redrawn this often while the window shows.
    static constexpr int kPresenceTickMillis = 30'000;

    bool operator==(const DeviceRowData&) const = default;
};

// How long ago `t` was, as of `now`: "just now", "4 min ago", "2 h ago",
// and from a day on the date and time in the locale's short form.
QString timeAgo(Timestamp t, Timestamp now);
// "Local network · 192.168.1.20" for an address; empty for none.
QString networkText(const std::optional<std::string>& address);
QString kindSymbol(DeviceKind kind);

}  // namespace tolvan::ui
