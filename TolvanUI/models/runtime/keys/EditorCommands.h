#pragma once
// The editor-scope key commands of every code view (find, replace, next and
// previous match, go to line, comment toggle): which one a key press names
// in the keymap, and the selection that may seed the find field. The
// comment toggle also answers to Ctrl on the physical "/" key, so layouts
// where that key types another character keep it. Pure functions; any
// thread.

#include <optional>
#include <string_view>

#include <QString>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan {
struct Keymap;
}

namespace tolvan::ui {

enum class EditorCommand { Find, Replace, FindNext, FindPrevious, GoToLine, Comment };

struct EditorCommands {
    EditorCommands() = delete;

    // The keyboard scan code of the "/" key next to the right Shift, as the
    // X11 and Wayland backends report it (evdev code 53 plus 8).
    static constexpr quint32 kSlashScanCode = 61;

    static std::string_view id(EditorCommand command);
    // The command the keymap binds to `chord` in the editor scope; else,
    // when the press was Ctrl alone on the "/" key and the keymap gives the
    // comment command a Ctrl+/ chord, the comment toggle.
    static std::optional<EditorCommand> commandFor(const Keymap& keymap, const std::optional<KeyChord>& chord,
                                                   quint32 scanCode, bool onlyCtrl);
    // The same against the keymap's own preset.
    static std::optional<EditorCommand> commandFor(const std::optional<KeyChord>& chord, quint32 scanCode,
                                                   bool onlyCtrl);

    // The selected text when it may seed a search: 1 to 200 units, inside
    // the text, on one line and not blank; else none.
    static std::optional<QString> selectionAsFindText(const QString& text, qsizetype start, qsizetype end);
};

}  // namespace tolvan::ui
