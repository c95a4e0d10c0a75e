/*
 * Checks the conversion of bytes to hex digits and back to digit values, and the SHA-256 helper
 * that returns its digest as lower-case hex.
 */
#include "TolvanCore/text/HexString.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(HexString, WritesTwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(hexString(""), "");
    // The length is given explicitly because the first byte is zero and would otherwise end the
    // string at once.
    EXPECT_EQ(hexString(std::string_view("\x00\x0f\xa0\xff", 4)), "000fa0ff");
}

TEST(HexString, UpperCaseDigitsAndDigitValues) {
    std::string out;
    appendHexByte(out, 0x0f, HexCase::Upper);
    // Digits are appended to what is already there, in lower case unless asked otherwise.
    appendHexByte(out, 0xa0);
    EXPECT_EQ(out, "0Fa0");
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'f', 15}, {'g', -1}, {'G', -1}, {' ', -1}, {'/', -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.c));
        EXPECT_EQ(hexDigitValue(c.c), c.value);
    }
}

TEST(HexString, Sha256MatchesKnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace tolvan
