/*
 * Feeds texts to the hex decoder and to its yes-or-no check, which must agree: a lowercase \x
 * followed by whole pairs of hex digits passes.
 */
#include "TolvanCore/sql/BlobText.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(BlobText, ReadsOnlyTheHexForm) {
    const struct {
        std::string text;
        // An empty string is a valid blob of zero bytes, nullopt a refusal.
        std::optional<std::string> bytes;
    } cases[] = {
        {"\\x", std::string()},
        {"\\x00ff", std::string("\x00\xff", 2)},
        {"\\xABcd", std::string("\xab\xcd")},
        {"\\x0", std::nullopt},
        {"\\x0g", std::nullopt},
        {"x00", std::nullopt},
        {"\\X00", std::nullopt},
        {"", std::nullopt},
        {" \\x00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(blobBytes(c.text), c.bytes);
        EXPECT_EQ(isBlobText(c.text), c.bytes.has_value());
    }
}

}  // namespace
}  // namespace tolvan
