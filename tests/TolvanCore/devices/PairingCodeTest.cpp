#include "TolvanCore/devices/PairingCode.h"

#include <map>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(PairingCode, GeneratedCodesAreCanonicalAndUseTheWholeAlphabet) {
    std::map<char, int> seen;
    constexpr int kCodes = 2000;
    for (int i = 0; i < kCodes; ++i) {
        const std::string code = PairingCode::generate();
        ASSERT_EQ(code.size(), PairingCode::length);
        ASSERT_TRUE(PairingCode::isValid(code)) << code;
        ASSERT_EQ(PairingCode::normalize(code), code);
        for (const char c : code) ++seen[c];
    }
    ASSERT_EQ(seen.size(), PairingCode::alphabet.size());
    // 16000 draws over 32 characters: 500 each on average. A generator that
    // favoured some characters (a modulo bias, a stuck bit) would leave some
    // far outside these generous bounds.
    for (const auto& [c, count] : seen) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_GT(count, 350);
        EXPECT_LT(count, 650);
    }
}

TEST(PairingCode, NormalizesWhatPeopleType) {
    const struct {
        const char* typed;
        const char* normalized;
        bool valid;
    } cases[] = {
        {"7K3MQ9XZ", "7K3MQ9XZ", true},
        {"7k3m-q9xz", "7K3MQ9XZ", true},
        {" 7K3M Q9XZ ", "7K3MQ9XZ", true},
        {"7K3M_Q9XZ", "7K3MQ9XZ", true},
        {"oIlO-ilol",
         "0110110"
         "1",
         true},                             // O reads as 0, I and L as 1, either case
        {"7K3MQ9XU", "7K3MQ9XU", false},    // U is not in the alphabet
        {"7K3MQ9X", "7K3MQ9X", false},      // 7 characters
        {"7K3MQ9XZZ", "7K3MQ9XZZ", false},  // 9 characters
        {"7K3MQ9X!", "7K3MQ9X!", false},
        {"7K3MQ9Xé", "7K3MQ9XÉ", false},  // full Unicode upper-casing, still not a code
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PairingCode::normalize(c.typed), c.normalized);
        EXPECT_EQ(PairingCode::isValid(c.typed), c.valid);
    }
}

TEST(PairingCode, DisplaysCanonicalCodesWithADash) {
    const struct {
        const char* input;
        const char* shown;
    } cases[] = {
        {"7K3MQ9XZ", "7K3M-Q9XZ"},  {"7k3m q9xz", "7K3M-Q9XZ"},
        {"abcu-wxyz", "ABCU-WXYZ"},  // 8 characters after normalising, alphabet not checked
        {"7k3mq9x", "7k3mq9x"},      // another length: unchanged, case kept
        {"short", "short"},         {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(PairingCode::display(c.input), c.shown);
    }
}

TEST(RandomHex, HasTwoLowerCaseHexDigitsPerByte) {
    EXPECT_EQ(randomHex(0), "");
    for (const std::size_t bytes : {std::size_t{8}, std::size_t{32}}) {
        SCOPED_TRACE(bytes);
        const std::string a = randomHex(bytes);
        EXPECT_EQ(a.size(), bytes * 2);
        EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_NE(a, randomHex(bytes));
    }
}

}  // namespace
}  // namespace tolvan
