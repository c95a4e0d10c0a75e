/*
 * Maps the copy style to its stored text and its label, and reads or writes it in Prefs under one
 * key. What store writes through rawValue, current reads back through fromRaw, so those two must
 * agree on the text of each style.
 */
#include "TolvanUI/models/cards/CopyPathStyle.h"

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui::CopyPathStyles {

QString rawValue(CopyPathStyle style) {
    return style == CopyPathStyle::Full ? QStringLiteral("full") : QStringLiteral("relative");
}

QString label(CopyPathStyle style) {
    return style == CopyPathStyle::Full ? QStringLiteral("Full Path") : QStringLiteral("Relative to the Root");
}

CopyPathStyle fromRaw(const QString& raw) {
    return raw == QLatin1String("full") ? CopyPathStyle::Full : CopyPathStyle::Relative;
}

CopyPathStyle current(const Prefs& prefs) {
    // A value of another type reads as no text, so as relative.
    return fromRaw(prefs.stringValue(QString::fromLatin1(kKey)).value_or(QString()));
}

void store(Prefs& prefs, CopyPathStyle style) { prefs.setString(QString::fromLatin1(kKey), rawValue(style)); }

}  // namespace tolvan::ui::CopyPathStyles
