/*
 * Looks a preference up by its key; setting a stored value back to the default stores that default
 * explicitly.
 */
#include "TolvanUI/models/runtime/BoolSetting.h"

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui {

bool BoolSetting::read(const Prefs& prefs) const { return prefs.boolValue(QString::fromLatin1(key), fallback); }

void BoolSetting::write(Prefs& prefs, bool value) const {
    if (value != read(prefs)) prefs.setBool(QString::fromLatin1(key), value);
}

}  // namespace tolvan::ui
