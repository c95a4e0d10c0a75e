#include "TolvanCore/text/Utf16.h"

#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(Utf16, ConvertsBothWaysAndReplacesBrokenSequences) {
    const struct {
        std::string utf8;
        std::u16string utf16;
        bool roundTrips;
    } cases[] = {
        {"", u"", true},
        {"select 1", u"select 1", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", u"caf\u00E9 \u20AC \U0001F600", true},
        {"a\xFF" "b", u"a\uFFFDb", false},
        {"\xE2\x82", u"\uFFFD", false},  // a cut-off sequence is one replacement
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
        if (c.roundTrips) {
            EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8);
        }
    }
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(Utf16, OffsetsMapBetweenTheEncodings) {
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
    const std::u16string utf16 = utf16FromUtf8(utf8);
    const struct {
        std::size_t bytes;
        std::size_t units;
    } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf16Offset(utf8, c.bytes), c.units);
        EXPECT_EQ(utf8Offset(utf16, c.units), c.bytes);
    }
    EXPECT_EQ(utf16Offset(utf8, 99), 6u);
    EXPECT_EQ(utf8Offset(utf16, 99), 11u);
}

TEST(Utf16, CaseMappingIsFullUnicode) {
    const struct {
        std::string text;
        std::string lower;
        std::string upper;
    } cases[] = {
        {"Select X", "select x", "SELECT X"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},               // Été
        {"Stra\xC3\x9F" "e", "stra\xC3\x9F" "e", "STRASSE"},                             // ß grows
        {"\xC4\xB0", "i\xCC\x87", "\xC4\xB0"},                                           // İ grows when lowered
        {"\xCE\xA3\xCE\xB1", "\xCF\x83\xCE\xB1", "\xCE\xA3\xCE\x91"},                    // Σα
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lowercased(std::string_view(c.text)), c.lower);
        EXPECT_EQ(uppercased(c.text), c.upper);
        EXPECT_EQ(utf8FromUtf16(lowercased(utf16FromUtf8(c.text))), c.lower);
    }
}

}  // namespace
}  // namespace tolvan
