/*
 * Turns a key press into an editor command through one id table read both ways: from command to
 * keymap id, and from a bound id back to the command. The keymap's answer for the chord comes
 * first; the physical slash key is tried only when that gives no binding. The find-text check
 * stands apart and uses no keymap.
 */
#include "TolvanUI/models/runtime/keys/EditorCommands.h"

#include <algorithm>
#include <array>
#include <utility>

#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {

namespace {

constexpr std::array<std::pair<EditorCommand, std::string_view>, 6> kEditorCommandIds = {{
    {EditorCommand::Find, "editor.find"},
    {EditorCommand::Replace, "editor.replace"},
    {EditorCommand::FindNext, "editor.findNext"},
    {EditorCommand::FindPrevious, "editor.findPrevious"},
    {EditorCommand::GoToLine, "editor.goToLine"},
    {EditorCommand::Comment, "editor.comment"},
}};

// Besides LF and CR this counts vertical tab, form feed, NEL and the Unicode line and paragraph
// separators.
bool editorCommandsBreaksLine(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

}  // namespace

std::string_view EditorCommands::id(EditorCommand command) {
    for (const auto& [c, name] : kEditorCommandIds)
        if (c == command) return name;
    return {};
}

std::optional<EditorCommand> EditorCommands::commandFor(const Keymap& keymap, const std::optional<KeyChord>& chord,
                                                        quint32 scanCode, bool onlyCtrl) {
    if (chord) {
        if (const auto bound = keymap.command(*chord, KeyScope::Editor)) {
            for (const auto& [c, name] : kEditorCommandIds)
                if (name == *bound) return c;
            return std::nullopt;  // bound to an editor command this view does not run
        }
    }
    // Reached without a chord or with one unbound in the editor scope, so a key bound there keeps
    // its own meaning.
    if (scanCode != kSlashScanCode || !onlyCtrl) return std::nullopt;
    const KeyChord slash("/", KeyModifiers{KeyModifier::Command});
    // A keymap that takes Ctrl+/ away from the comment command switches this fallback off too.
    const auto chords = keymap.chords(id(EditorCommand::Comment));
    if (std::find(chords.begin(), chords.end(), slash) == chords.end()) return std::nullopt;
    return EditorCommand::Comment;
}

std::optional<EditorCommand> EditorCommands::commandFor(const std::optional<KeyChord>& chord, quint32 scanCode,
                                                        bool onlyCtrl) {
    return commandFor(KeymapStore::shared().keymap(), chord, scanCode, onlyCtrl);
}

std::optional<QString> EditorCommands::selectionAsFindText(const QString& text, qsizetype start, qsizetype end) {
    const qsizetype length = end - start;
    // From start 5, end 205 passes with length 200; end 206 or end 5 gives none.
    if (start < 0 || length < 1 || length > 200 || end > text.size()) return std::nullopt;
    const QString selected = text.mid(start, length);
    if (std::any_of(selected.begin(), selected.end(), editorCommandsBreaksLine)) return std::nullopt;
    if (selected.trimmed().isEmpty()) return std::nullopt;
    return selected;
}

}  // namespace tolvan::ui
