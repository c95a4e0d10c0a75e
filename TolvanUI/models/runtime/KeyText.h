#pragma once
// Key texts the Linux way ("Super+Ctrl+Alt+Shift+K", "Ctrl+Enter"), built
// from chords and never from fixed glyphs, and the chord a Qt key press
// stands for. Until the keymap settings exist, a command's text is its first
// default chord. Pure functions; any thread.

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

    // The chord a key press stands for: Ctrl is Command, Alt Option, Super
    // Control. `unshiftedText` is the character the key types without Shift
    // on the current layout. None for a lone modifier key or an unnamed key.
    static std::optional<KeyChord> chordFromKey(int qtKey, Qt::KeyboardModifiers modifiers,
                                                const QString& unshiftedText);
};

}  // namespace tolvan::ui
