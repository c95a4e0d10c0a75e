#include "TolvanCore/text/HexString.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(HexString, WritesTwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(hexString(""), "");
    EXPECT_EQ(hexString(std::string_view("\x00\x0f\xa0\xff", 4)), "000fa0ff");
}

TEST(HexString, Sha256MatchesKnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace tolvan
