#pragma once
// The Settings window's tabs: which exist (Server needs the box's server,
// Devices also its services), which one shows for the stored choice, and the
// window's title. Also the shortened certificate fingerprint of the Server
// pane. Pure functions; any thread.

#include <vector>

#include <QString>

namespace tolvan::ui {

struct SettingsTab {
    QString id;
    QString title;
    bool operator==(const SettingsTab&) const = default;
};

class SettingsTabs {
public:
    static constexpr const char* kTabKey = "settings.tab";
    static constexpr const char* kDefaultTab = "appearance";

    static std::vector<SettingsTab> tabs(bool hasServer, bool hasServices);
    // The stored id when a tab has it, else the appearance tab; the stored
    // value itself stays until the user picks a tab.
    static QString current(const std::vector<SettingsTab>& tabs, const QString& stored);
    // The current tab's title, "Settings" when none matches.
    static QString windowTitle(const std::vector<SettingsTab>& tabs, const QString& current);

    // Five or more space-separated groups: the first two, "…", the last two.
    static QString shortFingerprint(const QString& grouped);
};

}  // namespace tolvan::ui
