/*
 * Pins the JSON form of ShellEdit: a golden text decodes and encodes back byte for byte, while a
 * missing device or an unparsable date raises DecodeError.
 */
#include "TolvanCore/shell/ShellEdit.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(ShellEditCoding, NeedsDeviceAndDate) {
    const char* golden = R"({"at":"2025-01-02T03:04:05.006Z","device":"laptop"})";
    const auto edit = decodeJson<ShellEdit>(golden);
    EXPECT_EQ(edit.device, "laptop");
    EXPECT_EQ(encodeJson(edit), golden);
    EXPECT_THROW(decodeJson<ShellEdit>(R"({"at":"2025-01-02T03:04:05.006Z"})"), DecodeError);
    EXPECT_THROW(decodeJson<ShellEdit>(R"({"at":"yesterday","device":"x"})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
