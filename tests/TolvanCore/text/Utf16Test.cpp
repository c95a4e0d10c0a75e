/*
 * Checks conversion between UTF-8 and UTF-16, offsets between the two, code point access and case
 * mapping. Conversion does not fail on ill-formed input but puts U+FFFD in its place, so a round
 * trip is exact just for well-formed text. Lengths can change in conversion and in case mapping,
 * so offsets into one form must not be reused in another.
 */
#include "TolvanCore/text/Utf16.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(Utf16, ConvertsWellFormedTextBothWays) {
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"select 1;", u"select 1;"},
        {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
        {"a\xF0\x9D\x84\x9E"
         "b",
         u"a\U0001D11Eb"},  // a surrogate pair
        {"\xEF\xBF\xBD", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
        // Each row is used in both directions. U+1D11E is four bytes in UTF-8 and a surrogate pair
        // in UTF-16, and a real U+FFFD in the input passes through like other characters.
        EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8);
    }
}

TEST(Utf16, ReplacesEachIllFormedSubpartOfUtf8) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\x80"
         "b",
         u"a\uFFFDb"},  // stray continuation byte
        {"\xE2\x82"
         "A",
         u"\uFFFDA"},                                       // truncated sequence: one replacement
        {"\xE2\x82", u"\uFFFD"},                            // truncated at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {std::string("x\0y", 3), std::u16string(u"x\0y", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        // The number of replacements depends on how far a sequence could still have been valid. E2
        // 82 is a proper start, so the two bytes become one U+FFFD. After ED, A0 is not allowed,
        // so ED A0 80 becomes three.
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
    }
}

TEST(Utf16, ReplacesUnpairedSurrogates) {
    const struct {
        std::u16string utf16;
        const char* utf8;
    } cases[] = {
        {u"a\xD800"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {u"a\xDC00", "a\xEF\xBF\xBD"},
        {u"\xD834", "\xEF\xBF\xBD"},
        {u"\xDD1E\xD834", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in the wrong order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8);
    }
}

TEST(Utf16, LowerCasesEveryScriptTheSameWayInEachForm) {
    const struct {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"", ""},
        {"SELECT Name_1 FROM T$", "select name_1 from t$"},
        {"\xC3\x80\xC3\x89T\xC3\x89", "\xC3\xA0\xC3\xA9t\xC3\xA9"},  // ÀÉTÉ
        {"\xC4\xB0"
         "D",
         "i\xCC\x87"
         "d"},                                                     // İ lengthens
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82"},  // final sigma
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                  // Deseret, a pair
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One row checks every path: UTF-8 to UTF-8, UTF-16 to UTF-8, UTF-16 to UTF-16, and the
        // comparison with a key. All must agree even where the length changes, as with İ, which
        // becomes i plus U+0307.
        const std::u16string utf16 = utf16FromUtf8(c.text);
        EXPECT_EQ(lowercased(std::string_view(c.text)), c.lowered);
        EXPECT_EQ(lowerUtf8(std::u16string_view(utf16)), c.lowered);
        EXPECT_EQ(lowercased(utf16), utf16FromUtf8(c.lowered));
        EXPECT_TRUE(lowercasesTo(c.text, c.lowered));
    }
    // A near miss in length or in one byte, and a key that lower-casing would
    // have to lengthen to reach, compare unequal.
    EXPECT_FALSE(lowercasesTo("Name", "nam"));
    EXPECT_FALSE(lowercasesTo("Name", "namf"));
    // The second argument must already be lower case: "Name" lowers to "name", which is not
    // "Name".
    EXPECT_FALSE(lowercasesTo("Name", "Name"));
    EXPECT_FALSE(
        lowercasesTo("\xC4\xB0"
                     "D",
                     "id"));
}

TEST(Utf16, CountsUtf16UnitsOfAUtf8Prefix) {
    const std::string text =
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"
        "b";  // a é € 𝄞 b
    const struct {
        std::size_t bytes;
        std::size_t units;
    } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}, {99, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // A code point counts one unit, or two above U+FFFF: at byte 10 that is 1 + 1 + 1 + 2 = 5.
        // An offset past the end, such as 99, gives the units of the whole text.
        EXPECT_EQ(utf16Offset(text, c.bytes), c.units);
    }
}

TEST(Utf16, ReadsCodePointsAndCaseCategories) {
    const std::u16string text = u"a\U0001D11E\xD800";
    EXPECT_EQ(codePointAt(text, 0), U'a');
    EXPECT_EQ(codePointAt(text, 1), U'\U0001D11E');
    // The index counts units, not code points. The text has four units: a, D834, DD1E and D800.
    // Index 2 falls inside the pair and yields its second half as it is.
    EXPECT_EQ(codePointAt(text, 2), char32_t{0xDD1E});  // the low half alone
    EXPECT_EQ(codePointAt(text, 3), char32_t{0xD800});  // unpaired at the end
    // Index 4 equals the size; reading there gives 0.
    EXPECT_EQ(codePointAt(text, 4), char32_t{0});

    const struct {
        char32_t c;
        bool upper;
    } cases[] = {{U'A', true},       {U'Z', true},         {U'a', false},
                 {U'1', false},      {U'\u00C9', true},    {U'\u01C5', true} /* Dž, titlecase */,
                 {U'\u00E9', false}, {U'\U00010400', true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
        // Title case counts as upper, and U+10400 shows that letters outside the 16-bit range are
        // covered.
        EXPECT_EQ(isUpperOrTitleCase(c.c), c.upper);
    }
}

TEST(Utf16, ConvertsBothWaysAndReplacesBrokenSequences) {
    const struct {
        std::string utf8;
        std::u16string utf16;
        bool roundTrips;
    } cases[] = {
        {"", u"", true},
        {"select 1", u"select 1", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", u"caf\u00E9 \u20AC \U0001F600", true},
        {"a\xFF"
         "b",
         u"a\uFFFDb", false},
        {"\xE2\x82", u"\uFFFD", false},  // a cut-off sequence is one replacement
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
        // Replacement loses the original bytes: "a\xFFb" would come back with EF BF BD in the
        // middle, so broken rows are checked one way.
        if (c.roundTrips) {
            EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8);
        }
    }
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(Utf16, OffsetsMapBetweenTheEncodings) {
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
    const struct {
        std::size_t bytes;
        std::size_t units;
    } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf16Offset(utf8, c.bytes), c.units);
    }
    // Past the end the offset stays at the total: 1 + 1 + 1 + 2 + 1 = 6 units.
    EXPECT_EQ(utf16Offset(utf8, 99), 6u);
}

TEST(Utf16, CaseMappingIsFullUnicode) {
    const struct {
        std::string text;
        std::string lower;
        std::string upper;
    } cases[] = {
        {"Select X", "select x", "SELECT X"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},  // Été
        {"Stra\xC3\x9F"
         "e",
         "stra\xC3\x9F"
         "e",
         "STRASSE"},                                                   // ß grows
        {"\xC4\xB0", "i\xCC\x87", "\xC4\xB0"},                         // İ grows when lowered
        {"\xCE\xA3\xCE\xB1", "\xCF\x83\xCE\xB1", "\xCE\xA3\xCE\x91"},  // Σα
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Lowering looks at context as well as at single letters. Here the sigma starts the word
        // and becomes σ; at the end of ΣΑΣ in the earlier test it becomes ς.
        EXPECT_EQ(lowercased(std::string_view(c.text)), c.lower);
        // Upper-casing can lengthen the text: ß becomes SS, so "Straße" gives "STRASSE", seven
        // letters from six.
        EXPECT_EQ(uppercased(c.text), c.upper);
        // The UTF-16 path must give the same result once converted back.
        EXPECT_EQ(utf8FromUtf16(lowercased(utf16FromUtf8(c.text))), c.lower);
    }
}

}  // namespace
}  // namespace tolvan
