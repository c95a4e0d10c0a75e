/*
 * Checks the two directions of key naming: chords written out as desktop text, and Qt key codes
 * turned into chords. Chords hold modifiers under the names Command, Option and Control, which
 * read here as Ctrl, Alt and Super. The text form has to agree with the chord's own label, because
 * labels are also parsed back into chords. The remaining tests build on that text for command
 * keys, menu titles and tool tip style suffixes.
 */
#include "TolvanUI/models/runtime/keys/KeyText.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeymapPreset.h"

namespace tolvan::ui {
namespace {

TEST(KeyText, ChordsReadTheLinuxWay) {
    using M = KeyModifier;
    // Modifiers come out in the fixed order Super, Ctrl, Alt, Shift, however the chord lists them.
    // Two key names are easy to mix up: "delete" reads as Backspace, and "forwarddelete" reads as
    // Delete.
    const struct Case {
        KeyChord chord;
        const char* text;
    } cases[] = {
        {KeyChord("k", {M::Command}), "Ctrl+K"},
        {KeyChord("k", {M::Shift, M::Option, M::Command, M::Control}), "Super+Ctrl+Alt+Shift+K"},
        {KeyChord("return", {M::Command}), "Ctrl+Enter"},
        {KeyChord("escape", {}), "Esc"},
        {KeyChord("delete", {M::Option}), "Alt+Backspace"},
        {KeyChord("forwarddelete", {}), "Delete"},
        {KeyChord("tab", {M::Control}), "Super+Tab"},
        {KeyChord("space", {M::Shift}), "Shift+Space"},
        {KeyChord("left", {M::Command, M::Option}), "Ctrl+Alt+Left"},
        {KeyChord("f12", {}), "F12"},
        {KeyChord("[", {M::Command, M::Shift}), "Ctrl+Shift+["},
        {KeyChord::doubleShift(), "Shift Shift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeyText::chord(c.chord), QString(c.text));
    }
}

// Every default key of every preset reads on the desktop as the keymap
// labels it, and that text reads back as the same chord; only double Shift
// is named by its presses.
TEST(KeyText, DefaultKeysReadAsTheKeymapLabelsThem) {
    for (KeymapPreset preset : kKeymapPresets) {
        for (const auto& [command, chords] : keymapPresetDefaults(preset)) {
            for (const KeyChord& chord : chords) {
                SCOPED_TRACE(command + " " + chord.label());
                const QString text = KeyText::chord(chord);
                // Double Shift skips the round trip below, since its text names two presses and
                // not a key with modifiers.
                if (chord == KeyChord::doubleShift()) {
                    EXPECT_EQ(text, QStringLiteral("Shift Shift"));
                    continue;
                }
                EXPECT_EQ(text.toStdString(), chord.label());
                // Parsing the shown text must give back an equal chord, so a default key whose
                // text is ambiguous or unknown to the parser fails here.
                EXPECT_EQ(KeyChord::fromLabel(text.toStdString()), chord);
            }
        }
    }
}

TEST(KeyText, KeyPressesBecomeChords) {
    const struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // The text the key gives without Shift. With Key_Exclam and "1" the chord is Ctrl+Shift+1,
        // not Ctrl+Shift+!. Named keys ignore it: Return passes "\r" and still reads Enter.
        const char* unshifted;
        std::optional<std::string> label;  // none: no chord
    } cases[] = {
        {"ctrl letter", Qt::Key_K, Qt::ControlModifier, "k", "Ctrl+K"},
        {"meta is super", Qt::Key_K, Qt::MetaModifier, "k", "Super+K"},
        {"shifted digit uses the unshifted key", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "1",
         "Ctrl+Shift+1"},
        {"keypad enter", Qt::Key_Enter, Qt::ControlModifier, "", "Ctrl+Enter"},
        {"return", Qt::Key_Return, Qt::NoModifier, "\r", "Enter"},
        {"backspace", Qt::Key_Backspace, Qt::AltModifier, "", "Alt+Backspace"},
        {"delete", Qt::Key_Delete, Qt::NoModifier, "", "Delete"},
        {"backtab", Qt::Key_Backtab, Qt::ShiftModifier, "", "Shift+Tab"},
        {"function key", Qt::Key_F20, Qt::NoModifier, "", "F20"},
        {"lone modifier", Qt::Key_Control, Qt::ControlModifier, "", std::nullopt},
        {"no text", Qt::Key_unknown, Qt::NoModifier, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<KeyChord> chord = KeyText::chordFromKey(c.key, c.modifiers, QString(c.unshifted));
        // Stops the test on a mismatch, because the label below may be read only when both sides
        // hold a value.
        ASSERT_EQ(chord.has_value(), c.label.has_value());
        if (chord) {
            EXPECT_EQ(chord->label(), *c.label);
        }
    }
}

// A key press reads its character from the key code; one beyond the first
// plane takes two UTF-16 units.
TEST(KeyText, KeyPressesOfCharactersBeyondTheFirstPlaneBecomeChords) {
    const struct {
        const char* name;
        // Qt passes such a character as its code point. 0x1F600 needs the surrogate pair D83D
        // DE00, so cutting it to one 16-bit unit would lose the character, while 0xFFFD still fits
        // in one.
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* label;
    } cases[] = {
        {"emoji", 0x1F600, Qt::NoModifier, "\U0001F600"},
        {"emoji with ctrl", 0x1F600, Qt::ControlModifier, "Ctrl+\U0001F600"},
        {"last of the first plane", 0xFFFD, Qt::NoModifier, "\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<KeyChord> chord = KeyText::chordFromKeyPress(c.key, c.modifiers);
        ASSERT_TRUE(chord.has_value());
        EXPECT_EQ(chord->label(), c.label);
    }
}

TEST(KeyText, CommandsAndMenuTitles) {
    // Ctrl+K is the default binding, so this holds only while no test has left another keymap
    // store shared.
    EXPECT_EQ(KeyText::command("go.search"), QString("Ctrl+K"));
    EXPECT_EQ(KeyText::command("no.such.command"), QString());
    // Qt menus show the part after a tab in the shortcut column. Without a key the tab is left out
    // too.
    EXPECT_EQ(KeyText::menuTitle("Search", "Ctrl+K"), QString("Search\tCtrl+K"));
    EXPECT_EQ(KeyText::menuTitle("Search", ""), QString("Search"));
}

TEST(KeyText, AKeyBecomesASuffixInParentheses) {
    // An empty key gives an empty suffix, so callers can append the result without checking;
    // otherwise the leading space is part of it.
    EXPECT_EQ(KeyText::shortcutSuffix(QString()), QString());
    EXPECT_EQ(KeyText::shortcutSuffix(QStringLiteral("Ctrl+Shift+C")), QStringLiteral(" (Ctrl+Shift+C)"));
}

}  // namespace
}  // namespace tolvan::ui
