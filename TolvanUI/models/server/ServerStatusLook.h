#pragma once
// What the server status button shows for a state: its symbol, its colour
// role and its text. Pure; the view only paints it.

#include <QString>

#include "TolvanUI/models/scope/ServerState.h"

namespace tolvan::ui {

struct ServerStatusLook {
    // Palette roles; the view resolves them for the current theme.
    enum class Tint { SecondaryText, Warning, PrimaryText, Removed };

    QString symbolName;
    Tint tint = Tint::SecondaryText;
    QString statusText;

    // The status text and the hint that a click opens the server settings.
    QString toolTip() const;

    static ServerStatusLook of(const ServerState& state, bool remoteAccess, int port);

    // The settings tab the button opens, stored under the settings-tab key.
    static constexpr const char* kSettingsTabKey = "settings.tab";
    static constexpr const char* kServerTab = "server";

    bool operator==(const ServerStatusLook&) const = default;
};

}  // namespace tolvan::ui
