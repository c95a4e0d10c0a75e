#pragma once
// The keys that act anywhere in the program, whichever window or field has
// the focus: Ctrl+Q quits, Ctrl+, opens the Settings window, and the window
// commands act on the key project window. The menus show the same keys; an
// app-wide filter turns a press into the command.
// Pure functions; any thread.

#include <optional>

#include <QString>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {

struct AppShortcuts {
    AppShortcuts() = delete;

    // The command a chord stands for, none when it is not one of these keys.
    static std::optional<QString> commandFor(const KeyChord& chord);
    // The key of a command as menus show it; empty for a command without one.
    static QString keyText(const QString& commandId);
};

}  // namespace tolvan::ui
