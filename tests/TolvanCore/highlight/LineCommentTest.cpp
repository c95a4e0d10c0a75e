/*
 * Checks toggling of comments on the lines a selection touches, and the choice of comment style
 * for a language and place. Toggling changes nothing itself: it returns an edit with the range to
 * replace, the new text and the selection to set afterwards. A second form takes a language
 * instead of a style and returns nothing when that language has no comments.
 */
#include "TolvanCore/highlight/LineComment.h"

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Style = LineComment::Style;

TEST(LineComment, TogglesLines) {
    // Ranges are a start and a length in UTF-16 units; range and after refer to the text before
    // and after the edit.
    const struct Case {
        const char* name;
        const char* text;
        TextRange selection;
        Style style;
        TextRange range;
        const char* replacement;
        TextRange after;
    } cases[] = {
        {"selection ending at a line start leaves that line",
         "a\nb\n",
         {0, 4},
         Style::line(u"//"),
         {0, 4},
         "// a\n// b\n",
         {0, 9}},
        {"toggling back", "// a\n// b\n", {0, 9}, Style::line(u"//"), {0, 10}, "a\nb\n", {0, 3}},
        {"common column", "    x\n  y", {0, 9}, Style::line(u"#"), {0, 9}, "  #   x\n  # y", {0, 13}},
        {"blank line between commented lines stays",
         "-- a\n\n-- b",
         {0, 10},
         Style::line(u"--"),
         {0, 10},
         "a\n\nb",
         {0, 4}},
        {"blank lines only are all commented", "\n  \n", {0, 3}, Style::line(u"--"), {0, 4}, "-- \n--   \n", {0, 9}},
        {"caret on an empty last line stays before the marker",
         "x\n",
         {2, 0},
         Style::line(u"--"),
         {2, 0},
         "-- ",
         {2, 0}},
        {"caret moves to the next line, same column",
         "abcd\nxy\nz",
         {3, 0},
         Style::line(u"//"),
         {0, 5},
         "// abcd\n",
         {10, 0}},
        {"caret on the last line moves with its character",
         "a\n  bc",
         {6, 0},
         Style::line(u"//"),
         {2, 4},
         "  // bc",
         {9, 0}},
        {"uncommenting keeps the caret right of the marker",
         "  // bc",
         {3, 0},
         Style::line(u"//"),
         {0, 7},
         "  bc",
         {2, 0}},
        {"wrap with spaces", "<!-- x -->", {0, 0}, Style::wrap(u"<!--", u"-->"), {0, 10}, "x", {0, 0}},
        {"wrap without spaces", "<!--x-->", {0, 8}, Style::wrap(u"<!--", u"-->"), {0, 8}, "x", {0, 1}},
        {"wrap with two spaces", "<!--  x  -->", {0, 12}, Style::wrap(u"<!--", u"-->"), {0, 12}, " x ", {0, 3}},
        {"overlapping markers are not commented",
         "/*/",
         {0, 3},
         Style::wrap(u"/*", u"*/"),
         {0, 3},
         "/* /*/ */",
         {0, 9}},
        {"wrap comments a line", "  a {}", {0, 1}, Style::wrap(u"/*", u"*/"), {0, 6}, "  /* a {} */", {0, 12}},
        {"crlf endings stay", "a\r\nb\r\n", {0, 6}, Style::line(u"#"), {0, 6}, "# a\r\n# b\r\n", {0, 8}},
        {"selection beyond the text is clamped", "a", {5, 9}, Style::line(u"#"), {0, 1}, "# a", {0, 3}},
    };
    // In the row where the caret moves down, it starts at column 3 of abcd. The commented line
    // with its line feed is 8 long, so xy begins at 8, and as xy has only two characters the caret
    // stops at its end, 10. On the last line there is no line to move to, so the caret shifts by
    // the three inserted characters, 6 to 9. The indented pair gets its markers at column 2, the
    // smaller indent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LineComment::Edit edit = LineComment::toggle(utf16FromUtf8(c.text), c.selection, c.style);
        EXPECT_EQ(edit.range, c.range);
        EXPECT_EQ(utf8FromUtf16(edit.replacement), c.replacement);
        EXPECT_EQ(edit.selection, c.after);
    }
}

TEST(LineComment, ChoosesStyleByLanguageAndSection) {
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Sql, u"", 0), Style::line(u"--"));
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Elixir, u"", 0), Style::line(u"#"));
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Json, u"", 0), Style::line(u"//"));
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Css, u"", 0), Style::wrap(u"/*", u"*/"));
    EXPECT_FALSE(LineComment::style(SyntaxLanguage::Plain, u"", 0).has_value());

    const std::u16string html = u"<p>\n<style>\na{}\n</style>\n<SCRIPT>\nx\n";
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Html, html, 0), Style::wrap(u"<!--", u"-->"));
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Html, html, 13), Style::wrap(u"/*", u"*/"));
    // Offset 26 lies inside the <SCRIPT> tag itself, which is still markup, whereas 13 is within
    // the style body.
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Html, html, 26), Style::wrap(u"<!--", u"-->"));
    // An offset past the end counts as the end of the text, here inside the script section; the
    // upper-case tag is recognised too.
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Vue, html, 100), Style::line(u"//"));
    EXPECT_EQ(LineComment::style(SyntaxLanguage::Html, u"<scripts>", 9), Style::line(u"//"));

    EXPECT_FALSE(LineComment::toggle(u"x", TextRange{0, 0}, SyntaxLanguage::Plain).has_value());
    const auto edit = LineComment::toggle(u"x", TextRange{0, 0}, SyntaxLanguage::Python);
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(edit->replacement, u"# x");
}

}  // namespace
}  // namespace tolvan
