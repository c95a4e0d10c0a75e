/*
 * Runs one table of byte strings through isValidUtf8, withValidUtf8 and appendValidUtf8, so that
 * the three agree on what is valid and on the text that replaces the rest.
 */
#include "TolvanCore/text/ValidUtf8.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using namespace std::string_literals;

TEST(ValidUtf8, PassesValidTextAndReplacesTheRest) {
    // The s suffix on the row with a NUL keeps its whole length; a plain literal would end at the
    // NUL.
    const struct Case {
        std::string bytes;
        bool valid;
        // Broken input becomes U+FFFD, written EF BF BD. The surrogate ED A0 80 gives three of
        // them, one for each byte, while a sequence that starts well and is cut off, such as E2
        // 82, gives one.
        std::string text;
    } cases[] = {
        {"", true, ""},
        {"plain ascii\n", true, "plain ascii\n"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"nul\0inside"s, true, "nul\0inside"s},
        {"caf\xE9", false, "caf\xEF\xBF\xBD"},                                            // Latin-1
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"cut \xE2\x82", false, "cut \xEF\xBF\xBD"},
        // Past the first eight ASCII bytes, which are skipped as one word.
        {"0123456789abcdef\xC3\xA9!", true, "0123456789abcdef\xC3\xA9!"},
        {"0123456789\xE9"
         "abcdefghij\xF0\x9F",
         false,
         "0123456789\xEF\xBF\xBD"
         "abcdefghij\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(withValidUtf8(c.bytes), c.text);
        // Appending keeps what the text held before.
        std::string appended = "before|";
        appendValidUtf8(appended, c.bytes);
        EXPECT_EQ(appended, "before|" + c.text);
    }
}

}  // namespace
}  // namespace tolvan
