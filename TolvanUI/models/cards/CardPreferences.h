#pragma once
// The card preferences every window reads: rounded card corners, whether a
// new workspace starts with one card in focus, and whether openers show an
// open card again instead of opening a new one. Each read goes to Prefs at
// the moment it is needed. A stored value of another type reads as the
// default; INI files hold Booleans as "true"/"false", which read as Booleans.
// Each is one row: its key, the title of its row in the Appearance pane
// and its default. GUI thread only.

#include "TolvanUI/models/runtime/BoolSetting.h"

namespace tolvan::ui {

class Prefs;

class CardPreferences {
public:
    static constexpr BoolSetting kRounded{"cards.rounded", "Rounded Cards", true};
    static constexpr BoolSetting kStartsInFocus{"workspace.startsInFocus", "New Workspaces Start As", false};
    static constexpr BoolSetting kReuseOpen{"cards.reuseOpen", "Opening a Card That Is Open", true};
    static constexpr const char* kRoundedKey = kRounded.key;
    static constexpr const char* kStartsInFocusKey = kStartsInFocus.key;
    static constexpr const char* kReuseOpenKey = kReuseOpen.key;

    // Each reads its row: the row's default unless a Boolean is stored.
    static bool rounded(const Prefs& prefs);
    static bool startsInFocus(const Prefs& prefs);
    static bool reuseOpen(const Prefs& prefs);
};

}  // namespace tolvan::ui
