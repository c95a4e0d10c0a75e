#pragma once
// Builds the panes of the Settings window from what the program has: the
// local server (absent when the box could not be built), the command-line
// tool and the updater. Panes of other parts of the program come from the
// program's own factory. GUI thread only.

#include <functional>
#include <optional>

#include <QString>

#include "TolvanUI/models/scope/SettingsAreas.h"
#include "TolvanUI/views/settings/ServerSettingsPane.h"

class QWidget;

namespace tolvan::ui {

class ToolLink;
class ServerControls;
class Prefs;
class SystemActions;
class ThemeController;
class Updater;

struct SettingsPanes {
    ServerControls* server = nullptr;
    Prefs* prefs = nullptr;
    SystemActions* system = nullptr;
    ToolLink* tool = nullptr;
    Updater* updater = nullptr;
    ServerSettingsPane::Actions serverActions;
    // Applies a new theme; null: the choice is only stored.
    ThemeController* theme = nullptr;
    // The Devices pane; null when there is none.
    std::function<QWidget*()> devices;
    // The Projects pane, on the current project window's model.
    std::function<QWidget*()> projects;
    // The keyboard shortcut list as a pane.
    std::function<QWidget*()> shortcuts;
    // The project window the window-bound tabs (Projects, Languages,
    // Storage) work on when they are built: the key project window, else
    // the newest one still open; none when none is.
    std::function<std::optional<SettingsAreas>()> currentWindow;

    // The pane of a tab id; null when it has none here.
    QWidget* make(const QString& tabId) const;
};

}  // namespace tolvan::ui
