#include "TolvanCore/devices/DeviceKey.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(DeviceKey, IssuedKeysNameTheirDevice) {
    const std::string id = "0123456789abcdef";
    const std::string key = DeviceKey::make(id);
    EXPECT_EQ(key.size(), 85u);
    EXPECT_TRUE(key.starts_with(DeviceKey::prefix));
    EXPECT_EQ(DeviceKey::deviceID(key), id);
    EXPECT_EQ(key.substr(4 + 16 + 1).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(key, DeviceKey::make(id));  // 256 fresh random bits each time
}

TEST(DeviceKey, ReadsTheIdOnlyFromKeyShapedText) {
    const std::string tail32(32, 'x');
    const std::string prefix(DeviceKey::prefix);
    const struct {
        std::string key;
        std::optional<std::string> id;
    } cases[] = {
        {prefix + "abc_" + tail32, "abc"},  // 32 characters suffice
        {prefix + "abc_" + std::string(31, 'x'), std::nullopt},
        {prefix + "abc_" + std::string(20, '_') + "123456789012", "abc"},  // further "_" count
        // Characters, not bytes: 32 bytes of "é" are 16 characters, CR LF is one.
        {prefix + "abc_" + std::string(16, 'x') + std::string(8, 'e') +
             [] {
                 std::string accents;
                 for (int i = 0; i < 8; ++i) accents += "\xcc\x81";  // U+0301 joins the letter before it
                 return accents;
             }(),
         std::nullopt},
        {prefix + "abc_" +
             [] {
                 std::string e;
                 for (int i = 0; i < 16; ++i) e += "\xc3\xa9";
                 return e;
             }(),
         std::nullopt},
        {prefix + "abc_" + std::string(30, 'x') + "\r\n", std::nullopt},
        {prefix + "abc_" + std::string(31, 'x') + "\r\n", "abc"},
        {prefix + "ÄbcΩ٣_" + tail32, "ÄbcΩ٣"},  // letters and numbers of any script
        {prefix + "_" + tail32, std::nullopt},  // empty id
        {prefix + "ab-c_" + tail32, std::nullopt},
        {prefix + "ab.c_" + tail32, std::nullopt},
        // The ASCII neighbours of digits and letters are neither.
        {prefix + "a/_" + tail32, std::nullopt},
        {prefix + "a:_" + tail32, std::nullopt},
        {prefix + "a@_" + tail32, std::nullopt},
        {prefix + "a[_" + tail32, std::nullopt},
        {prefix + "a`_" + tail32, std::nullopt},
        {prefix + "a{_" + tail32, std::nullopt},
        {prefix + "a\x7f_" + tail32, std::nullopt},
        {prefix + "Ω-_" + tail32, std::nullopt},  // after a letter of another script
        {prefix + "09azAZ_" + tail32, "09azAZ"},
        {prefix + "abc" + tail32, std::nullopt},  // no "_" after the id
        {"xyz_abc_" + tail32, std::nullopt},      // wrong prefix
        {"abc_" + tail32, std::nullopt},
        {"", std::nullopt},
        {prefix, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DeviceKey::deviceID(c.key), c.id);
    }
}

}  // namespace
}  // namespace tolvan
