/*
 * Checks the text shown for a paired device, from the age of a timestamp to a complete row. Both
 * timeAgo and DeviceRowData::of receive the current time as an argument, so the results depend on
 * the fixed kNow and not on the real clock. The expected dates also need the time zone and locale
 * that the test main sets.
 */
#include "TolvanUI/models/devices/DeviceRowData.h"

#include <gtest/gtest.h>

#include "TolvanCore/devices/PairedDevice.h"

namespace tolvan::ui {
namespace {

// 2026-01-05 15:04:00 UTC; the test main pins UTC and en_US.
constexpr std::int64_t kNow = 1767625440000;

TEST(DeviceRowData, AgesCountWholeMinutesAndHoursThenShowTheDate) {
    // The pairs sit on either side of each change of unit, and division drops the remainder: 3599
    // seconds are 59 whole minutes, and 86399 are 23 whole hours. From 86400 on the date is shown.
    // A negative age, a time in the future, counts as just now.
    const struct Case {
        std::int64_t secondsAgo;
        QString text;
    } cases[] = {
        {0, QStringLiteral("just now")},           {59, QStringLiteral("just now")},
        {60, QStringLiteral("1 min ago")},         {3599, QStringLiteral("59 min ago")},
        {3600, QStringLiteral("1 h ago")},         {86399, QStringLiteral("23 h ago")},
        {86400, QStringLiteral("1/4/26 3:04 PM")}, {-120, QStringLiteral("just now")},  // another clock ahead of ours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        // Timestamps are in milliseconds while the table is in seconds, hence the factor of 1000.
        EXPECT_EQ(timeAgo(Timestamp::fromMillis(kNow - c.secondsAgo * 1000), Timestamp::fromMillis(kNow)), c.text);
    }
}

TEST(DeviceRowData, RowsTellPresenceKindAndNetwork) {
    PairedDevice phone;
    phone.id = "D1";
    // The escape is a right-to-left override, an invisible character that would reverse the
    // display of what follows. The row's name and menu label are expected without it.
    phone.name = "Ann's\u202E iPhone";
    phone.kind = DeviceKind::Iphone;
    phone.pairedAt = Timestamp::fromMillis(kNow);

    // The devices build on one another by copying, so a later one keeps what it does not set
    // again, such as the id, the name and the pairing date.
    PairedDevice seen = phone;
    seen.lastSeen = Timestamp::fromMillis(kNow - 240'000);
    // An IPv4 address in its IPv6-mapped form; the row shows the plain IPv4 part and still
    // recognizes the local network.
    seen.lastAddress = "::ffff:192.168.1.20";

    PairedDevice online = seen;
    online.kind = DeviceKind::Linux;
    // The copied lastSeen of four minutes ago is still set, so this shows that being online takes
    // precedence over it.
    online.online = true;
    online.lastAddress = "100.101.1.2";

    const struct Case {
        const char* name;
        PairedDevice device;
        const char* symbol;
        QString detail;
        QString presence;
        QString network;
    } cases[] = {
        {"never seen", phone, "iphone", QStringLiteral("iPhone · Paired 1/5/26"), QStringLiteral("Not seen yet"), {}},
        {"seen on the local network", seen, "iphone", QStringLiteral("iPhone · Paired 1/5/26"),
         QStringLiteral("Last seen 4 min ago"), QStringLiteral("Local network · 192.168.1.20")},
        {"online over Tailscale", online, "server.rack", QStringLiteral("Linux · Paired 1/5/26"),
         QStringLiteral("Online now"), QStringLiteral("Tailscale · 100.101.1.2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceRowData row = DeviceRowData::of(c.device, Timestamp::fromMillis(kNow));
        EXPECT_EQ(row.id, QStringLiteral("D1"));
        EXPECT_EQ(row.name, QStringLiteral("Ann's iPhone"));
        EXPECT_EQ(row.moreLabel, QStringLiteral("More for Ann's iPhone"));
        EXPECT_EQ(row.symbolName, QString::fromLatin1(c.symbol));
        EXPECT_EQ(row.online, c.device.online);
        EXPECT_EQ(row.detail, c.detail);
        EXPECT_EQ(row.presence, c.presence);
        // A device without a last address has an empty network text, which equals the default
        // QString in the table.
        EXPECT_EQ(row.networkText, c.network);
    }
}

}  // namespace
}  // namespace tolvan::ui
