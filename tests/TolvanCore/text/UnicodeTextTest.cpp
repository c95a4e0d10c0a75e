#include "TolvanCore/text/UnicodeText.h"

#include <gtest/gtest.h>

#include "TolvanCore/text/NaturalOrder.h"

namespace tolvan {
namespace {

using Lines = std::vector<std::string_view>;

TEST(UnicodeText, SplitsAtEveryKindOfLineEnd) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},          // CR LF is one break
        {"a\r\rb", {"a", "", "b"}},
        {"a\vb\fc", {"a", "b", "c"}},
        {"a\xC2\x85" "b", {"a", "b"}},     // NEL
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9", {"a", "b", ""}},  // LS, PS
        {"a\n", {"a", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitLines(c.text), c.lines);
    }
}

TEST(UnicodeText, TrimsBlanksOrAllWhiteSpace) {
    EXPECT_EQ(trimBlanks(" \t\xC2\xA0 a b \xE3\x80\x80"), "a b");  // NBSP and ideographic space are Zs
    EXPECT_EQ(trimBlanks("\na\n"), "\na\n");                         // line ends are not blanks
    EXPECT_EQ(trimWhitespaceAndLineEnds("\r\n\t a \xE2\x80\xA8\xC2\x85"), "a");
    EXPECT_EQ(trimWhitespaceAndLineEnds(" \n "), "");
}

TEST(UnicodeText, CountsUserPerceivedCharacters) {
    EXPECT_EQ(graphemeClusters("e\xCC\x81" "a").size(), 2u);
    EXPECT_EQ(graphemeClusters("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD").size(), 1u);  // thumbs up with skin tone
    EXPECT_TRUE(graphemeClusters("").empty());
}

TEST(NaturalOrder, IgnoresCaseAndComparesDigitRunsByValue) {
    EXPECT_TRUE(naturalLess("app 9", "App 10"));
    EXPECT_TRUE(naturalLess("alpha", "Beta"));
    EXPECT_TRUE(naturalLess("Alpha", "beta"));
    EXPECT_EQ(naturalCompare("Web", "web"), 0);
    EXPECT_FALSE(naturalLess("x10", "x9"));
}

}  // namespace
}  // namespace tolvan
