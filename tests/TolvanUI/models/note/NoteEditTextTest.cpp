/*
 * Checks how an editor's text is carried back into the stored note. shown() gives the text as the
 * editor holds it, and edited() compares that with the text after the edit to change only what
 * differs, writing new line breaks in the note's own ending.
 */
#include "TolvanUI/models/note/NoteEditText.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(NoteEditText, AnEditChangesOnlyItsOwnCharactersOfTheNote) {
    // The editor marks a line break with U+2029, so a CRLF is one character there and two in the
    // note. Deleting that one character from "a\r\nb" must remove both, giving "ab".
    const struct Case {
        const char* name;
        QString text;
        QString after;  // the editor's text after the edit
        QString expected;
    } cases[] = {
        {"a letter between CRLF lines", QStringLiteral("a\r\nb"), QStringLiteral("a\u2029xb"),
         QStringLiteral("a\r\nxb")},
        {"the same letter twice in a row: the later one is the new one", QStringLiteral("aa\u00A0"),
         QStringLiteral("aaa\u00A0"), QStringLiteral("aaa\u00A0")},
        {"a line break joins a lone-CR note with CR", QStringLiteral("a\rb"), QStringLiteral("a\u2029b\u2029"),
         QStringLiteral("a\rb\r")},
        {"deleting a CRLF takes both characters", QStringLiteral("a\r\nb"), QStringLiteral("ab"), QStringLiteral("ab")},
        {"U+2028 stays a character", QStringLiteral("a\u2028b"), QStringLiteral("a\u2028bc"),
         QStringLiteral("a\u2028bc")},
        {"everything selected and typed over", QStringLiteral("x\r\ny"), QStringLiteral("z"), QStringLiteral("z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteEditText::edited(c.text, NoteEditText::shown(c.text), c.after), c.expected);
    }
    // A note changed elsewhere: the editor's text wins, in the note's ending.
    EXPECT_EQ(NoteEditText::edited(QStringLiteral("new\r\ntext"), QStringLiteral("old"), QStringLiteral("old\u2029!")),
              QStringLiteral("old\r\n!"));
}

}  // namespace
}  // namespace tolvan::ui
