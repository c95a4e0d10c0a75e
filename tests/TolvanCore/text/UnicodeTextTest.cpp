/*
 * Checks character classes, line splitting, trimming and grapheme cutting on UTF-8 text. The class
 * predicates work on single code points, and the trimming tests show the same distinctions on
 * whole strings: blanks, spaces with line ends, and white space with line ends. Grapheme functions
 * count characters as a reader sees them, while the size of a cut is measured in bytes.
 */
#include "TolvanCore/text/UnicodeText.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Lines = std::vector<std::string_view>;

TEST(UnicodeText, ClassifiesSpacesAndLineEnds) {
    const struct {
        char32_t c;
        bool blank, spaceOrLineEnd, whitespaceOrLineEnd, lineEnd;
    } cases[] = {
        {U' ', true, true, true, false},
        {U'\t', true, false, true, false},
        {U'\n', false, true, true, true},
        {U'\v', false, true, true, true},
        {U'\f', false, true, true, true},
        {U'\r', false, true, true, true},
        {0x1C, false, false, false, false},  // information separators are not white space
        {U'a', false, false, false, false},
        {0x85, false, true, true, true},
        {0xA0, true, true, true, false},    // no-break space
        {0x3000, true, true, true, false},  // ideographic space
        {0x2028, false, true, true, true},
        {0x200B, false, false, false, false},  // zero width space is a format character
        {0xD800, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The cast makes the trace show the code point as a number, which also works for
        // unprintable ones and for the surrogate 0xD800.
        SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
        EXPECT_EQ(isBlank(c.c), c.blank);
        // In this table the tab is the one row where this class and the next differ: it is white
        // space but not a space.
        EXPECT_EQ(isSpaceOrLineEnd(c.c), c.spaceOrLineEnd);
        EXPECT_EQ(isWhitespaceOrLineEnd(c.c), c.whitespaceOrLineEnd);
        EXPECT_EQ(isLineEnd(c.c), c.lineEnd);
    }
}

TEST(UnicodeText, SplitsAtEveryKindOfLineEnd) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},  // CR LF is one break
        {"a\r\rb", {"a", "", "b"}},
        {"a\vb\fc", {"a", "b", "c"}},
        {"a\xC2\x85"
         "b",
         {"a", "b"}},  // NEL
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         {"a", "b", ""}},  // LS, PS
        {"a\n", {"a", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A break at the very end leaves an empty last line, so "a\n" gives "a" and "". CR LF
        // counts once, but CR CR counts twice and puts an empty line between a and b.
        EXPECT_EQ(splitLines(c.text), c.lines);
    }
}

TEST(UnicodeText, SplitsARunOfMixedLineEnds) {
    const Lines expected = {"a", "", "b", "c", "d", "e", "f", "g", ""};
    // The literal is split after \x0b and \x0c because a hex escape takes every hex digit that
    // follows: "\x0bc" would be the one byte 0xBC. The two CR LF pairs make the empty second line,
    // and U+2029 at the end makes the empty last one.
    EXPECT_EQ(splitLines("a\r\n\r\nb\x0b"
                         "c\x0c"
                         "d\re\u0085f\u2028g\u2029"),
              expected);
    EXPECT_EQ(splitLines(""), Lines{""});
}

TEST(UnicodeText, TrimsBlanksOrAllWhiteSpace) {
    EXPECT_EQ(trimBlanks(" \t\xC2\xA0 a b \xE3\x80\x80"), "a b");  // NBSP and ideographic space are Zs
    EXPECT_EQ(trimBlanks("\na\n"), "\na\n");                       // line ends are not blanks
    // Trimming goes on through a mix of classes and byte lengths: CR, LF and tab in front, then a
    // space, U+2028 and U+0085 at the end.
    EXPECT_EQ(trimWhitespaceAndLineEnds("\r\n\t a \xE2\x80\xA8\xC2\x85"), "a");
    EXPECT_EQ(trimWhitespaceAndLineEnds(" \n "), "");
}

TEST(UnicodeText, TrimsByCharacterClass) {
    EXPECT_EQ(trimBlanks(" \t a b \t\u3000"), "a b");
    EXPECT_EQ(trimBlanks("\n a\n"), "\n a\n");
    EXPECT_EQ(trimSpacesAndLineEnds("\r\n\u2028 a \u0085\u00a0"), "a");
    // The tab is a blank, and white space for names, but not a space here.
    EXPECT_EQ(trimSpacesAndLineEnds("\ta\t"), "\ta\t");
    EXPECT_EQ(trimWhitespaceAndLineEnds("\ta\t"), "a");
    EXPECT_EQ(trimBlanks("   "), "");
    EXPECT_EQ(trimBlanks(""), "");
    // An ill-formed byte belongs to no class and stops the trimming at once, so the blanks inside
    // it stay.
    EXPECT_EQ(trimBlanks("\xff a \xff"), "\xff a \xff");
}

TEST(UnicodeText, TellsLineEnds) {
    for (char32_t c : {U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u2028', U'\u2029'}) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c));
        EXPECT_TRUE(isLineEnd(c));
    }
    // Tab, space and no-break space are blanks, yet they must not break a line.
    for (char32_t c : {U'\t', U' ', U'\u00a0', U'a'}) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c));
        EXPECT_FALSE(isLineEnd(c));
    }
}

TEST(UnicodeText, CountsUserPerceivedCharacters) {
    EXPECT_EQ(graphemeClusters("e\xCC\x81"
                               "a")
                  .size(),
              2u);
    // Two code points and eight bytes, but one cluster.
    EXPECT_EQ(graphemeClusters("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD").size(), 1u);  // thumbs up with skin tone
    EXPECT_TRUE(graphemeClusters("").empty());
}

TEST(UnicodeText, CountsAndCutsGraphemes) {
    const struct {
        std::string text;
        std::size_t count;
        std::size_t firstTwoBytes;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 2},
        {"e\u0301x", 2, 4},                      // e with a combining accent is one character
        {"\U0001F1F8\U0001F1EA!", 2, 9},         // a flag is one character
        {"\U0001F469\u200D\U0001F4BB!", 2, 12},  // a joined emoji sequence is one character
        {"\r\nx", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(graphemeCount(c.text), c.count);
        EXPECT_EQ(graphemeClusters(c.text).size(), c.count);
        // The cut ends on a cluster boundary. The flag is two code points of 4 bytes, so with "!"
        // two characters take 4 + 4 + 1 = 9 bytes; the joined emoji takes 4 + 3 + 4, and "!" makes
        // 12.
        EXPECT_EQ(firstGraphemes(c.text, 2).size(), c.firstTwoBytes);
    }
    EXPECT_EQ(firstGraphemes("abc", 0), "");
    // Asking for more characters than there are gives the whole text.
    EXPECT_EQ(firstGraphemes("abc", 9), "abc");
}

}  // namespace
}  // namespace tolvan
