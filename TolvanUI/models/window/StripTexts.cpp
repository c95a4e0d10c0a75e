/*
 * Fits key texts into fixed English sentences; the sidebar's key comes from a chord written here,
 * the other keys from command ids looked up on each call.
 */
#include "TolvanUI/models/window/StripTexts.h"

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {

QString StripTexts::sidebarHelp() {
    // The sidebar key is fixed; it is not a keymap command.
    const QString key = KeyText::chord(KeyChord("s", KeyModifiers{KeyModifier::Control, KeyModifier::Command}));
    return QStringLiteral("Show or hide the sidebar (%1).").arg(key);
}

QString StripTexts::searchHelp() {
    return QStringLiteral("Search tables, cards, branches and files (%1).").arg(KeyText::command("go.search"));
}

// Both values go into one arg call, so a percent sign in the key text is not taken for a place
// marker.
QString StripTexts::railHelp(bool railHidden) {
    return QStringLiteral("%1 the cards list (%2).")
        .arg(railHidden ? QStringLiteral("Show") : QStringLiteral("Hide"), KeyText::command("view.rail"));
}

// Shares its command with focusHelp, so both buttons name the same key.
QString StripTexts::stackHelp() {
    return QStringLiteral("Stack the cards (%1).").arg(KeyText::command("card.focusStack"));
}

QString StripTexts::focusHelp() {
    return QStringLiteral("One card fills, the list becomes tabs (%1).").arg(KeyText::command("card.focusStack"));
}

}  // namespace tolvan::ui
