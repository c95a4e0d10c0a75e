/*
 * Checks the JSON texts of the messages used while a device is paired or renamed: redeeming a
 * code, the grant with its key, the rename and the request for a new pairing. Fixed texts guard
 * the key names and their order, and further cases show which keys may be left out. A last test
 * covers the error code for a removed device.
 */
#include "TolvanCore/devices/PairingMessages.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(PairingMessagesCoding, MatchGoldenTexts) {
    // The code is written just as given, dash included; coding does not normalise it.
    const PairRedeem redeem{
        .code = "7K3M-Q9XZ", .name = "Phone", .kind = DeviceKind::Iphone, .replaces = "0123456789abcdef"};
    const char* redeemText = R"({"code":"7K3M-Q9XZ","kind":"iphone","name":"Phone","replaces":"0123456789abcdef"})";
    EXPECT_EQ(encodeJson(redeem), redeemText);
    EXPECT_EQ(decodeJson<PairRedeem>(redeemText), redeem);

    const PairGranted granted{.deviceID = "0123456789abcdef",
                              .key = "tbk_0123456789abcdef_" + std::string(64, 'a'),
                              .name = "Phone",
                              .boxName = "studio"};
    // The raw string breaks off after the second underscore so that the 64 letters can be joined
    // in. It must change together with granted.key above.
    const std::string grantedText =
        R"({"boxName":"studio","deviceID":"0123456789abcdef","key":"tbk_0123456789abcdef_)" + std::string(64, 'a') +
        R"(","name":"Phone"})";
    EXPECT_EQ(encodeJson(granted), grantedText);
    EXPECT_EQ(decodeJson<PairGranted>(grantedText), granted);

    EXPECT_EQ(encodeJson(DeviceRename{"Tablet"}), R"({"name":"Tablet"})");
    EXPECT_EQ(encodeJson(NewPairing{"Kitchen"}), R"({"nameHint":"Kitchen"})");
}

// A nameHint that is missing and one that is null read as the same message, which is written as
// {}.
TEST(PairingMessagesCoding, OptionalsAreLeftOutAndRequiredKeysEnforced) {
    EXPECT_EQ(encodeJson(NewPairing{}), "{}");
    EXPECT_EQ(decodeJson<NewPairing>("{}"), NewPairing{});
    EXPECT_EQ(decodeJson<NewPairing>(R"({"nameHint":null})"), NewPairing{});

    const PairRedeem plain{.code = "c", .name = "n", .kind = DeviceKind::Linux};
    EXPECT_EQ(encodeJson(plain), R"({"code":"c","kind":"linux","name":"n"})");
    EXPECT_EQ(decodeJson<PairRedeem>(encodeJson(plain)), plain);

    // Each text breaks one rule: no code, no kind, and a replaces that is not text. An optional
    // key may be left out, but it may not hold another type.
    const char* refused[] = {
        R"({"kind":"linux","name":"n"})",
        R"({"code":"c","name":"n"})",
        R"({"code":"c","kind":"linux","name":"n","replaces":5})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<PairRedeem>(text), DecodeError);
    }
    EXPECT_THROW(decodeJson<DeviceRename>("{}"), DecodeError);
    // boxName is the key left out here, so a grant without it is refused.
    EXPECT_THROW(decodeJson<PairGranted>(R"({"deviceID":"d","key":"k","name":"n"})"), DecodeError);
}

TEST(PairingMessagesCoding, DeviceRemovedErrorIsRecognised) {
    // The two codes must stay distinct: unauthorized does not count as a removed device.
    EXPECT_TRUE(APIError("device_removed", "removed").isDeviceRemoved());
    EXPECT_FALSE(APIError("unauthorized", "no").isDeviceRemoved());
}

}  // namespace
}  // namespace tolvan
