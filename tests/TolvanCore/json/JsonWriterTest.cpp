/*
 * Compares compactJson byte for byte with the library's own dump, which serves as the reference.
 * The cases go from chosen values, through special bytes placed at each position of a plain run,
 * to every short string over a set of boundary bytes.
 */
#include "TolvanCore/json/JsonWriter.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Indent -1 gives compact output, false keeps non-ASCII text as UTF-8, and replace puts U+FFFD in
// place of invalid bytes where the default handler would throw.
std::string libraryText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

TEST(JsonWriter, WritesEveryKindOfValueAsTheLibraryDoes) {
    const struct {
        const char* name;
        // NaN has no JSON form; the library writes it as null, and so must compactJson.
        Json value;
    } cases[] = {
        {"null", nullptr},
        {"booleans", Json::array({true, false})},
        {"integers",
         Json::array({0, -1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()})},
        {"unsigned", std::numeric_limits<std::uint64_t>::max()},
        {"fractions", Json::array({0.1, -0.0, 1e300, 1.0, 2.5e-8})},
        {"not a number", std::nan("")},
        {"empty containers", Json{{"a", Json::array()}, {"b", Json::object()}}},
        {"nested, keys sorted",
         Json{{"zeta", {{"y", 1}, {"x", Json::array({Json::object(), nullptr})}}}, {"alpha", "a"}}},
        {"keys that need escapes", Json{{"quote\"back\\slash\n", 1}, {"\x01", 2}, {"caf\xC3\xA9", 3}}},
        {"escapes", "\"\\/\b\f\n\r\t\x01\x1F\x7F"},
        {"non-ASCII kept", "Åsa Öberg 李小龙 \xF0\x9F\x98\x80"},
        {"a lone continuation", "a\x80z"},
        {"a cut sequence before ASCII", "\xE6\x97("},
        {"a cut sequence at the end", "ok\xF0\x9F\x98"},
        {"overlong and surrogate", "\xC0\xAF \xE0\x80\xAF \xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80 \xF5\x80"},
        {"a long plain run", std::string(5000, 'x') + "\n" + std::string(3000, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compactJson(c.value), libraryText(c.value));
    }
}

// Plain runs are read eight bytes at a time: a byte that needs care at any
// place of a run, and runs of every length around a word, are still seen.
TEST(JsonWriter, FindsEveryByteThatNeedsCareInsideAPlainRun) {
    // The zero byte needs the counted constructor, since a literal would end at it and give an
    // empty string.
    const std::string careful[] = {"\"",   "\\",       "\n",   "\x1F",    std::string(1, '\0'),
                                   "\x7F", "\xC3\xA9", "\x80", "\xF0\x9F"};
    for (const std::string& odd : careful) {
        // Up to 24 plain bytes make three whole words, so the odd byte falls at each offset within
        // a word and on both sides of its edges.
        for (std::size_t length = 0; length <= 24; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                const Json value = std::string(at, 'x') + odd + std::string(length - at, ' ');
                ASSERT_EQ(compactJson(value), libraryText(value)) << length << " " << at;
            }
        }
    }
}

// Every string of up to four bytes drawn from the bytes where escaping and
// UTF-8 checks change their mind: each boundary of every sequence range.
TEST(JsonWriter, ReplacesInvalidUtf8ExactlyAsTheLibraryDoes) {
    const unsigned char alphabet[] = {0x00, 0x1F, '"',  '\\', 'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                      0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // Elements are one byte each, so sizeof is also the count, 24; the loops below build 24 + 576
    // + 13,824 + 331,776 = 346,200 strings.
    constexpr std::size_t n = sizeof alphabet;
    std::string text;
    int mismatches = 0;
    const auto check = [&] {
        const Json value = text;
        // The counter rises only on a mismatch, and just the first five are printed so a broad
        // failure stays readable.
        if (compactJson(value) != libraryText(value) && ++mismatches <= 5) {
            std::string hex;
            for (unsigned char c : text) hex += std::to_string(c) + " ";
            ADD_FAILURE() << "bytes " << hex;
        }
    };
    for (std::size_t length = 1; length <= 4; ++length) {
        std::size_t total = 1;
        for (std::size_t k = 0; k < length; ++k) total *= n;
        for (std::size_t index = 0; index < total; ++index) {
            text.clear();
            // Reads index as a base-24 number, lowest digit first: with length 2, index 25 picks
            // entry 1 twice. Each index gives a different string, so none is missed or repeated.
            for (std::size_t k = 0, rest = index; k < length; ++k, rest /= n)
                text.push_back(static_cast<char>(alphabet[rest % n]));
            check();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tolvan
