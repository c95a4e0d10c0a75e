#pragma once
// Builds the panes of the Settings window from what the program has: the
// local server (absent when the box could not be built), the command-line
// tool and the updater. Panes of other parts of the program come from the
// program's own factory. GUI thread only.

#include <functional>

#include <QString>

#include "TolvanUI/views/settings/ServerSettingsPane.h"

class QWidget;

namespace tolvan::ui {

class CommandLineTool;
class LocalServer;
class Prefs;
class SystemActions;
class Updater;

struct SettingsPanes {
    LocalServer* server = nullptr;
    Prefs* prefs = nullptr;
    SystemActions* system = nullptr;
    CommandLineTool* tool = nullptr;
    Updater* updater = nullptr;
    ServerSettingsPane::Actions serverActions;
    // The Devices pane; null when there is none.
    std::function<QWidget*()> devices;
    // The Projects pane, on the current project window's model.
    std::function<QWidget*()> projects;

    // The pane of a tab id; null when it has none here.
    QWidget* make(const QString& tabId) const;
};

}  // namespace tolvan::ui
