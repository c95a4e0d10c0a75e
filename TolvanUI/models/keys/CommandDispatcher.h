#pragma once
// The one table from an app command of the keymap to what it does in a
// project window. Keys and menus both run it; it answers whether the command
// was handled, so a key whose command found nothing to act on (no path to
// copy, a sidebar tab not offered, Git writes not allowed, no repository)
// goes on to the widget with the focus. Editor and card commands are their
// views' own and answer false here, like unknown ids. GUI thread only.

#include <QString>

namespace tolvan::ui {

class CommandWindow;

class CommandDispatcher {
public:
    // A key toggles the palette and find in files; a menu item always opens them.
    enum class Origin { Key, Menu };
    // Said when the Stack tab's command finds the project without one.
    static constexpr const char* kNoStackTab =
        "This project has no Stack tab: no compose file was found in its folders.";

    static bool run(const QString& commandId, CommandWindow& window, Origin origin = Origin::Key);
    // The command is one of the table's.
    static bool dispatches(const QString& commandId);
};

}  // namespace tolvan::ui
