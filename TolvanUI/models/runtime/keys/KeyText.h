#pragma once
// Key texts the Linux way ("Super+Ctrl+Alt+Shift+K", "Ctrl+Enter"), built
// from chords and never from fixed glyphs, and the chord a Qt key press
// stands for. A command's text is the first key the stored keymap gives it,
// so it reads the keymap store: GUI thread only for `command`; the rest are
// pure functions.

#include <optional>
#include <string_view>

#include <QString>
#include <Qt>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {

class KeyText {
public:
    static QString chord(const KeyChord& chord);
    // Empty when the command has no default key.
    static QString command(std::string_view commandId);
    // A menu entry: the title, a tab, then the key text (QMenu draws it in
    // its shortcut column); only the title when there is no key.
    static QString menuTitle(const QString& title, const QString& keyText);
    // A help text's key: " (" + key + ")", or nothing without a key.
    static QString shortcutSuffix(const QString& keyText);

    // The chord a key press stands for: Ctrl is Command, Alt Option, Super
    // Control. `unshiftedText` is the character the key types without Shift
    // on the current layout. None for a lone modifier key or an unnamed key.
    static std::optional<KeyChord> chordFromKey(int qtKey, Qt::KeyboardModifiers modifiers,
                                                const QString& unshiftedText);
    // The chord of a key press as Qt reports it (key code and modifiers):
    // a shifted character is named by its key's unshifted one, the keypad's
    // Enter is Enter.
    static std::optional<KeyChord> chordFromKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);
};

}  // namespace tolvan::ui
