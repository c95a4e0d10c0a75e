/*
 * Checks how a key event in the editor becomes an editor command, and which selections may seed
 * the find field. The lookup takes an optional chord, the key's scan code and a flag for Ctrl held
 * alone, and it runs against either the default bindings or a given keymap. The chord is matched
 * by character, while the scan code lets the physical slash key comment on layouts where it types
 * something else. Each table row is one independent call, traced under its name.
 */
#include "TolvanUI/models/runtime/keys/EditorCommands.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Keymap.h"

namespace tolvan::ui {
namespace {

KeyChord editorChord(const char* key, KeyModifiers modifiers) { return KeyChord(key, modifiers); }

TEST(EditorCommands, KeysNameTheirEditorCommand) {
    const KeyModifiers ctrl{KeyModifier::Command};
    const KeyModifiers ctrlAlt{KeyModifier::Command, KeyModifier::Option};
    const KeyModifiers ctrlShift{KeyModifier::Command, KeyModifier::Shift};
    const struct {
        const char* name;
        std::optional<KeyChord> chord;
        // Zero stands for any key other than the slash key, so rows with it are decided by the
        // chord alone.
        quint32 scanCode;
        bool onlyCtrl;
        std::optional<EditorCommand> expected;
    } cases[] = {
        {"Ctrl+F", editorChord("f", ctrl), 0, true, EditorCommand::Find},
        {"Ctrl+Alt+F", editorChord("f", ctrlAlt), 0, false, EditorCommand::Replace},
        {"Ctrl+G", editorChord("g", ctrl), 0, true, EditorCommand::FindNext},
        {"Ctrl+Shift+G", editorChord("g", ctrlShift), 0, false, EditorCommand::FindPrevious},
        {"Ctrl+L", editorChord("l", ctrl), 0, true, EditorCommand::GoToLine},
        {"Ctrl+/", editorChord("/", ctrl), 0, true, EditorCommand::Comment},
        {"Ctrl+K unbound", editorChord("k", ctrl), 0, true, std::nullopt},
        // A layout whose "/" key types another character still comments.
        {"Ctrl on the slash key", editorChord("-", ctrl), EditorCommands::kSlashScanCode, true, EditorCommand::Comment},
        {"Ctrl+Alt on the slash key", editorChord("-", ctrlAlt), EditorCommands::kSlashScanCode, false, std::nullopt},
        {"no chord on the slash key", std::nullopt, EditorCommands::kSlashScanCode, true, EditorCommand::Comment},
        {"no chord elsewhere", std::nullopt, 0, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two arguments work together: "-" on the slash key comments with Ctrl alone, but
        // with Ctrl+Alt the same key and scan code give no command.
        EXPECT_EQ(EditorCommands::commandFor(c.chord, c.scanCode, c.onlyCtrl), c.expected);
    }
}

TEST(EditorCommands, TheSlashKeyFollowsTheCommentBinding) {
    Keymap moved;
    // Replaces the default binding, so the slash key's scan code must stop commenting as well. The
    // fallback stands in for the bound "/" chord and is not a second, fixed shortcut.
    moved.changes["editor.comment"] = {KeyChord("k", KeyModifiers{KeyModifier::Command})};
    EXPECT_EQ(EditorCommands::commandFor(moved, std::nullopt, EditorCommands::kSlashScanCode, true), std::nullopt);
    EXPECT_EQ(EditorCommands::commandFor(moved, KeyChord("k", KeyModifiers{KeyModifier::Command}), 0, true),
              EditorCommand::Comment);
}

TEST(EditorCommands, OnlyAShortOneLineSelectionSeedsTheFindField) {
    const QString text = QStringLiteral("select name\nfrom people   where id = 1") + QString(201, u'x');
    // The text before the run of x is 38 units long, so the run covers 38 to 239. A selection
    // ending at xs + 202 = 240 is therefore one unit past the end and must yield nothing.
    const qsizetype xs = text.indexOf(u'x');
    const struct {
        const char* name;
        // Offsets are half-open: 7 to 11 is "name", and the line feed sits at 11, so 7 to 14
        // crosses it.
        qsizetype start;
        qsizetype end;
        std::optional<QString> expected;
    } cases[] = {
        {"a word", 7, 11, QStringLiteral("name")},       {"empty", 3, 3, std::nullopt},
        {"across a line feed", 7, 14, std::nullopt},     {"blanks only", 23, 26, std::nullopt},
        {"200 units", xs, xs + 200, QString(200, u'x')}, {"201 units", xs, xs + 201, std::nullopt},
        {"past the end", xs, xs + 202, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorCommands::selectionAsFindText(text, c.start, c.end), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui
