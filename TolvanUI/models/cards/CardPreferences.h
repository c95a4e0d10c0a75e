#pragma once
// The card preferences every window reads: rounded card corners, whether a
// new workspace starts with one card in focus, and whether openers show an
// open card again instead of opening a new one. Each read goes to Prefs at
// the moment it is needed. A stored value of another type reads as the
// default; INI files hold Booleans as "true"/"false", which read as Booleans.
// GUI thread only.

namespace tolvan::ui {

class Prefs;

class CardPreferences {
public:
    static constexpr const char* kRoundedKey = "cards.rounded";
    static constexpr const char* kStartsInFocusKey = "workspace.startsInFocus";
    static constexpr const char* kReuseOpenKey = "cards.reuseOpen";

    // True when nothing is stored.
    static bool rounded(const Prefs& prefs);
    // False when nothing is stored.
    static bool startsInFocus(const Prefs& prefs);
    // True unless a Boolean false is stored.
    static bool reuseOpen(const Prefs& prefs);
};

}  // namespace tolvan::ui
