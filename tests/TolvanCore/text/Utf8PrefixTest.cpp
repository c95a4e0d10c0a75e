#include <gtest/gtest.h>

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(Utf8Prefix, KeepsWholeCharactersWithinTheBytes) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, 18 bytes
    const struct {
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    } cases[] = {
        {repeat("\u00e9", 40), 63, repeat("\u00e9", 31)},  // 40 two-byte characters: 31 fit in 63 bytes
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"", 0, ""},
        {"a" + family, 18, "a"},  // the cluster is never split
        {"a" + family, 19, "a" + family},
        {"e\u0301x", 2, ""},  // e with a combining accent is one character of 3 bytes
        {"e\u0301x", 3, "e\u0301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.maxBytes));
        EXPECT_EQ(utf8Prefix(c.text, c.maxBytes), c.expected);
    }
}

}  // namespace
}  // namespace tolvan
