/*
 * Checks which settings tabs are offered, which one opens for a stored id, and what the window is
 * called, followed by the shortening of long fingerprints. The functions build on one another: the
 * tab list goes into the choice of the current tab, and both go into the title.
 */
#include "TolvanUI/models/settings/SettingsTabs.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tolvan::ui {
namespace {

// Keeps the order of the tabs, which the checks on the first and the last two ids depend on.
QStringList ids(const std::vector<SettingsTab>& tabs) {
    QStringList out;
    for (const SettingsTab& t : tabs) out << t.id;
    return out;
}

TEST(SettingsTabs, OfferServerAndDevicesOnlyWithTheBoxAndPickAPresentTab) {
    // A stored id counts only if its tab is present. With a server but no services, "devices" is
    // not listed, so Appearance opens instead; an empty stored id ends there as well.
    const struct {
        const char* name;
        bool hasServer, hasServices;
        QString stored;
        bool listsServer, listsDevices;
        QString current, title;
    } cases[] = {
        {"full box, updates stored", true, true, "updates", true, true, "updates", "Updates"},
        {"server without services", true, false, "devices", true, false, "appearance", "Appearance"},
        {"no box: a stored server tab opens Appearance", false, false, "server", false, false, "appearance",
         "Appearance"},
        {"nothing stored", true, true, "", true, true, "appearance", "Appearance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tabs = SettingsTabs::tabs(c.hasServer, c.hasServices);
        const QStringList list = ids(tabs);
        EXPECT_EQ(list.contains("server"), c.listsServer);
        EXPECT_EQ(list.contains("devices"), c.listsDevices);
        EXPECT_EQ(list.front(), "appearance");
        // Server and devices may come and go in between, but these two close the list in all rows.
        EXPECT_EQ(list.mid(list.size() - 2), (QStringList{"agents", "updates"}));
        const QString current = SettingsTabs::current(tabs, c.stored);
        EXPECT_EQ(current, c.current);
        EXPECT_EQ(SettingsTabs::windowTitle(tabs, current), c.title);
    }
    // An id that matches no tab gets the general title.
    EXPECT_EQ(SettingsTabs::windowTitle(SettingsTabs::tabs(false, false), "nope"), "Settings");
}

TEST(SettingsTabs, ShortensFingerprintsOfFiveGroupsOrMore) {
    // Up to four groups stay whole. From five on, the first two and last two remain around an
    // ellipsis, so CCCC goes from AAAA to EEEE. The doubled space in the third row must not count
    // as an empty group.
    const struct {
        QString grouped, shown;
    } cases[] = {
        {"AAAA BBBB CCCC DDDD", "AAAA BBBB CCCC DDDD"},
        {"AAAA BBBB CCCC DDDD EEEE", "AAAA BBBB … DDDD EEEE"},
        {"AAAA  BBBB CCCC DDDD EEEE FFFF", "AAAA BBBB … EEEE FFFF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grouped.toStdString());
        EXPECT_EQ(SettingsTabs::shortFingerprint(c.grouped), c.shown);
    }
}

}  // namespace
}  // namespace tolvan::ui
