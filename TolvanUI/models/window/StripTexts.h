#pragma once
// The help texts of the window strip's buttons, each naming its key from the
// keymap at the moment it is asked for; an unbound command leaves empty
// parentheses. Pure; any thread.

#include <QString>

namespace tolvan::ui {

class StripTexts {
public:
    static QString sidebarHelp();
    // The search button opens the command palette.
    static QString searchHelp();
    static QString railHelp(bool railHidden);
    static QString stackHelp();
    static QString focusHelp();
};

}  // namespace tolvan::ui
