/*
 * Reads three Boolean rows without caching, so two calls within one operation can differ if Prefs
 * changes between them.
 */
#include "TolvanUI/models/cards/CardPreferences.h"

namespace tolvan::ui {

bool CardPreferences::rounded(const Prefs& prefs) { return kRounded.read(prefs); }

bool CardPreferences::startsInFocus(const Prefs& prefs) { return kStartsInFocus.read(prefs); }

bool CardPreferences::reuseOpen(const Prefs& prefs) { return kReuseOpen.read(prefs); }

}  // namespace tolvan::ui
