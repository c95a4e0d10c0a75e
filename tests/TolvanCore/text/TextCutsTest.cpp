#include "TolvanCore/text/TextCuts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using namespace std::string_view_literals;

TEST(TextCuts, TrimByClass) {
    EXPECT_EQ(TextCuts::trim(" \t a b \t\u3000", TextCuts::isBlank), "a b");
    EXPECT_EQ(TextCuts::trim("\n a\n", TextCuts::isBlank), "\n a\n");
    EXPECT_EQ(TextCuts::trim("\r\n\u2028 a \u0085\u00a0", TextCuts::isWhiteSpaceOrLineEnd), "a");
    // The tab is a blank but not white space in the line-end sense.
    EXPECT_EQ(TextCuts::trim("\ta\t", TextCuts::isWhiteSpaceOrLineEnd), "\ta\t");
    EXPECT_EQ(TextCuts::trim("   ", TextCuts::isBlank), "");
    EXPECT_EQ(TextCuts::trim("", TextCuts::isBlank), "");
    EXPECT_EQ(TextCuts::trim("\xff a \xff", TextCuts::isBlank), "\xff a \xff");
}

TEST(TextCuts, SplitLines) {
    const std::vector<std::string_view> expected = {"a", "", "b", "c", "d", "e", "f", "g", ""};
    EXPECT_EQ(TextCuts::splitLines("a\r\n\r\nb\x0b" "c\x0c" "d\re\u0085f\u2028g\u2029"), expected);
    EXPECT_EQ(TextCuts::splitLines(""), std::vector<std::string_view>{""});
}

TEST(TextCuts, Graphemes) {
    const struct {
        std::string text;
        std::size_t count;
        std::size_t firstTwoBytes;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 2},
        {"e\u0301x", 2, 4},                      // e with a combining accent is one character
        {"\U0001F1F8\U0001F1EA!", 2, 9},          // a flag is one character
        {"\U0001F469\u200D\U0001F4BB!", 2, 12},   // a joined emoji sequence is one character
        {"\r\nx", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextCuts::graphemeCount(c.text), c.count);
        EXPECT_EQ(TextCuts::firstGraphemes(c.text, 2).size(), c.firstTwoBytes);
    }
    EXPECT_EQ(TextCuts::firstGraphemes("abc", 0), "");
    EXPECT_EQ(TextCuts::firstGraphemes("abc", 9), "abc");
}

}  // namespace
}  // namespace tolvan
