/*
 * Checks how one help sentence is taken apart for tooltips, button names and spoken-style hints. A
 * final stop is tidied away and a shortcut in closing parentheses is split off; the label and hint
 * of an icon button then come from the text around the colon and from that shortcut. Bar buttons
 * go the other way and join a separate help text and shortcut into one sentence.
 */
#include "TolvanUI/models/theme/HelpText.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// One stop is dropped only when it is the very last character after trimming and no other stop
// precedes it. "Two lines.\n" keeps its stop because the line break still follows it.
TEST(HelpText, TidySentenceDropsOneFinalStopButKeepsEllipses) {
    const struct {
        const char* text;
        const char* tidy;
    } cases[] = {
        {"Close the card.", "Close the card"},
        {"  Close the card.\t", "Close the card"},
        {"Loading...", "Loading..."},
        {"Wait..", "Wait.."},
        {"No stop", "No stop"},
        {"Two lines.\n", "Two lines.\n"},  // line breaks are not trimmed
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HelpText::tidySentence(QString::fromUtf8(c.text)), QString::fromUtf8(c.tidy));
    }
}

// The parentheses must read as a key: "Enter" alone counts, but "Enter the full name" does not,
// and "Salt+pepper" is not taken for Alt plus a key. What is left is tidied too, so the stop goes
// even when no shortcut is found.
TEST(HelpText, SplitShortcutFindsLinuxKeysInFinalParentheses) {
    const struct {
        const char* help;
        const char* sentence;
        const char* shortcut;  // null: none
    } cases[] = {
        {"Show or hide the sidebar (Super+Ctrl+S).", "Show or hide the sidebar", "Super+Ctrl+S"},
        {"Flag: Mark this card as important (Ctrl+D).", "Flag: Mark this card as important", "Ctrl+D"},
        {"Collapse or expand all hunks (Alt-click a hunk header).", "Collapse or expand all hunks",
         "Alt-click a hunk header"},
        {"Add a line (Shift+Enter)", "Add a line", "Shift+Enter"},
        {"Commit the staged changes (Enter).", "Commit the staged changes", "Enter"},
        {"  Next match (F3, Ctrl+G).  ", "Next match", "F3, Ctrl+G"},
        // Parentheses that name no key stay in the sentence.
        {"Open the file (read-only).", "Open the file (read-only)", nullptr},
        {"Enter a name (Enter the full name).", "Enter a name (Enter the full name)", nullptr},
        {"Season it (Salt+pepper).", "Season it (Salt+pepper)", nullptr},
        {"Run the statement", "Run the statement", nullptr},
        {"(Ctrl+K)", "", "Ctrl+K"},
        // A key symbol written by another keyboard's texts still counts.
        {"Apply (\u2318\u21A9).", "Apply", "\u2318\u21A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        const HelpText::Split split = HelpText::splitShortcut(QString::fromUtf8(c.help));
        EXPECT_EQ(split.sentence, QString::fromUtf8(c.sentence));
        // A null shortcut in the table means the result has no value at all, which is not the same
        // as an empty string.
        if (c.shortcut) {
            EXPECT_EQ(split.shortcut, QString::fromUtf8(c.shortcut));
        } else {
            EXPECT_FALSE(split.shortcut.has_value());
        }
    }
}

// Text before the colon is the label and the rest is the hint, with the key added after a comma.
// Without a colon the whole sentence is the label, and the hint holds the key or nothing.
TEST(HelpText, IconButtonNameAndHintComeFromTheColonAndTheKey) {
    const struct {
        const char* help;
        const char* label;
        const char* hint;
    } cases[] = {
        {"Flag: Mark this card as important (Ctrl+D).", "Flag", "Mark this card as important, Ctrl+D"},
        {"Show or hide the sidebar (Super+Ctrl+S).", "Show or hide the sidebar", "Super+Ctrl+S"},
        {"Close the card.", "Close the card", ""},
        {"Copy: the path...", "Copy", "the path..."},
        {"Loading...", "Loading...", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        EXPECT_EQ(HelpText::iconButtonLabel(QString::fromUtf8(c.help)), QString::fromUtf8(c.label));
        EXPECT_EQ(HelpText::helpHint(QString::fromUtf8(c.help)), QString::fromUtf8(c.hint));
    }
}

TEST(HelpText, BarButtonToolTipPutsTheKeyBeforeTheStop) {
    const struct {
        const char* name;
        std::optional<QString> shortcut;
        std::optional<QString> help;
        const char* toolTip;
        const char* hint;
    } cases[] = {
        {"help and key", QStringLiteral("Ctrl+Enter"), QStringLiteral("Write the staged rows."),
         "Write the staged rows (Ctrl+Enter).", "Write the staged rows., Ctrl+Enter"},
        {"help without stop", QStringLiteral("Ctrl+Enter"), QStringLiteral("Write"), "Write (Ctrl+Enter).",
         "Write, Ctrl+Enter"},
        {"help only", std::nullopt, QStringLiteral("Write the rows."), "Write the rows.", "Write the rows."},
        {"key only", QStringLiteral("Ctrl+S"), std::nullopt, "Apply (Ctrl+S).", "Ctrl+S"},
        {"empty key", QString(), QStringLiteral("Write."), "Write.", "Write."},
        {"neither", std::nullopt, std::nullopt, "", ""},
    };
    // The button name "Apply" is used only when there is a key but no help. With neither, the
    // tooltip is empty instead of repeating the name, and an empty key counts as none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HelpText::barButtonToolTip(QStringLiteral("Apply"), c.shortcut, c.help),
                  QString::fromUtf8(c.toolTip));
        // Unlike the tooltip, the hint keeps the help text as it is, so its stop can stand right
        // before the comma.
        EXPECT_EQ(HelpText::barButtonHint(c.help, c.shortcut), QString::fromUtf8(c.hint));
    }
}

}  // namespace
}  // namespace tolvan::ui
