/*
 * Checks that toggling comments turns a text and a selection into one replacement, or into nothing
 * when the language has no comment marker.
 */
#include "TolvanUI/models/editor/CommentToggle.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// Works on a copy, so the text before the edit stays available. A single replacement has to cover
// all the selected lines.
QString afterToggle(const QString& text, const CommentToggle& edit) {
    QString out = text;
    out.replace(edit.from, edit.removed, edit.replacement);
    return out;
}

TEST(CommentToggle, CommentsAndUncommentsTheSelectedLines) {
    const struct {
        const char* name;
        SyntaxLanguage language;
        const char* text;
        qsizetype start;
        qsizetype end;
        const char* expected;
    } cases[] = {
        {"sql caret line", SyntaxLanguage::Sql, "select 1;\nselect 2;", 2, 2, "-- select 1;\nselect 2;"},
        {"sql both lines", SyntaxLanguage::Sql, "select 1;\nselect 2;", 0, 19, "-- select 1;\n-- select 2;"},
        {"sql uncomment", SyntaxLanguage::Sql, "-- select 1;\nselect 2;", 4, 4, "select 1;\nselect 2;"},
        {"python", SyntaxLanguage::Python, "  x = 1\n  y = 2\n", 0, 10, "  # x = 1\n  # y = 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        // A bare caret toggles its whole line. In the Python row offset 10 lies on the second
        // line, so both lines get the marker, placed after the indent.
        const auto edit = CommentToggle::of(text, c.start, c.end, c.language);
        ASSERT_TRUE(edit.has_value());
        EXPECT_EQ(afterToggle(text, *edit), QString::fromUtf8(c.expected));
        EXPECT_LE(edit->selectionEnd, afterToggle(text, *edit).size());
    }
}

TEST(CommentToggle, PlainTextHasNoComments) {
    EXPECT_EQ(CommentToggle::of(QStringLiteral("hello"), 0, 0, SyntaxLanguage::Plain), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui
