#include "TolvanUI/models/cards/CardPreferences.h"

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui {

bool CardPreferences::rounded(const Prefs& prefs) { return prefs.boolValue(QString::fromLatin1(kRoundedKey), true); }

bool CardPreferences::startsInFocus(const Prefs& prefs) {
    return prefs.boolValue(QString::fromLatin1(kStartsInFocusKey), false);
}

bool CardPreferences::reuseOpen(const Prefs& prefs) {
    return prefs.boolValue(QString::fromLatin1(kReuseOpenKey), true);
}

}  // namespace tolvan::ui
