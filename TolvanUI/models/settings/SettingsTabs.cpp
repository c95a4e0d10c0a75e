/*
 * Builds the tab list and then answers lookups in it: the stored choice gives the current id, and
 * that id gives the window title. Both lookups fall back to a fixed text, so an id whose tab is
 * absent still gives a usable result.
 */
#include "TolvanUI/models/settings/SettingsTabs.h"

#include <QStringList>

namespace tolvan::ui {

std::vector<SettingsTab> SettingsTabs::tabs(bool hasServer, bool hasServices) {
    std::vector<SettingsTab> list;
    const auto add = [&list](const char* title) {
        const QString text = QString::fromLatin1(title);
        // The id is the lowercase title, so changing a title also changes the id that stored
        // choices and kDefaultTab are matched against.
        list.push_back({text.toLower(), text});
    };
    for (const char* title : {"Appearance", "Editor", "Shortcuts", "Projects", "Languages", "Storage"}) add(title);
    if (hasServer) add("Server");
    if (hasServer && hasServices) add("Devices");
    add("Agents");
    add("Updates");
    return list;
}

QString SettingsTabs::current(const std::vector<SettingsTab>& tabs, const QString& stored) {
    for (const SettingsTab& tab : tabs)
        if (tab.id == stored) return stored;
    return QString::fromLatin1(kDefaultTab);
}

QString SettingsTabs::windowTitle(const std::vector<SettingsTab>& tabs, const QString& current) {
    for (const SettingsTab& tab : tabs)
        if (tab.id == current) return tab.title;
    return QStringLiteral("Settings");
}

QString SettingsTabs::shortFingerprint(const QString& grouped) {
    const QStringList pieces = grouped.split(u' ', Qt::SkipEmptyParts);
    // Four groups or fewer leave nothing to hide between the two ends. "A B C D E" becomes "A B …
    // D E".
    if (pieces.size() < 5) return grouped;
    return QStringList{pieces[0], pieces[1], QStringLiteral("…"), pieces[pieces.size() - 2], pieces.back()}.join(u' ');
}

}  // namespace tolvan::ui
