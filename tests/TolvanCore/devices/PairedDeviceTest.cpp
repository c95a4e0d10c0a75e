/*
 * Checks the JSON form of a paired device, of the list that wraps such devices and of the two
 * enums that describe what a device is and how it connects. Records are held against fixed text
 * and sent through a round trip, while the enums run through tables laid out in the order of their
 * kAll arrays. Reading an enum is tolerant of unknown words, which fall back to one fixed value,
 * but a JSON value that is not text is refused.
 */
#include "TolvanCore/devices/PairedDevice.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Reads the parse result without a check, so pass only text that is a valid timestamp.
Timestamp at(const char* text) { return *parseTimestamp(text); }

// With all optionals set, this fixes the full set of keys and their alphabetical order. Times are
// written in UTC with three digits of milliseconds, even when these are .000.
TEST(PairedDeviceCoding, MatchesGoldenText) {
    const PairedDevice v{.id = "0123456789abcdef",
                         .name = "Anna's iPad",
                         .kind = DeviceKind::Ipad,
                         .pairedAt = at("2025-01-02T03:04:05.006Z"),
                         .lastSeen = at("2025-01-03T00:00:00.000Z"),
                         .lastAddress = "192.168.1.20",
                         .online = true};
    const char* golden = R"({"id":"0123456789abcdef","kind":"ipad","lastAddress":"192.168.1.20",)"
                         R"("lastSeen":"2025-01-03T00:00:00.000Z","name":"Anna's iPad","online":true,)"
                         R"("pairedAt":"2025-01-02T03:04:05.006Z"})";
    EXPECT_EQ(encodeJson(v), golden);
    EXPECT_EQ(decodeJson<PairedDevice>(golden), v);
}

// The three devices cover no optionals, lastSeen alone and lastAddress alone.
TEST(PairedDeviceCoding, RoundTripsAndLeavesAbsentOptionalsOut) {
    const PairedDevice values[] = {
        {.id = "a", .name = "n", .kind = DeviceKind::Linux, .pairedAt = Timestamp{0}},
        {.id = "b", .name = "", .kind = DeviceKind::Other, .pairedAt = Timestamp{1}, .lastSeen = Timestamp{2}},
        {.id = "c",
         .name = "ü",
         .kind = DeviceKind::Mac,
         .pairedAt = Timestamp{3},
         .lastAddress = "::1",
         .online = true},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.id);
        const std::string text = encodeJson(v);
        EXPECT_EQ(decodeJson<PairedDevice>(text), v);
        // No id, name or address above contains the word null, so a hit could only come from an
        // optional that was written out as null.
        EXPECT_EQ(text.find("null"), std::string::npos);
        // Compares two yes-or-no answers: the key must be in the text exactly when the field has a
        // value.
        EXPECT_EQ(text.find("lastSeen") != std::string::npos, v.lastSeen.has_value());
        EXPECT_EQ(text.find("lastAddress") != std::string::npos, v.lastAddress.has_value());
    }
}

TEST(PairedDeviceCoding, ReadsNullAsAbsentAndRefusesMissingRequiredKeys) {
    // Here lastSeen is null and lastAddress is missing altogether; neither stops the record from
    // being read.
    const auto v = decodeJson<PairedDevice>(
        R"({"id":"a","kind":"watch","lastSeen":null,"name":"n","online":false,"pairedAt":"2025-01-02T03:04:05.006Z"})");
    EXPECT_FALSE(v.lastSeen);
    EXPECT_EQ(v.kind, DeviceKind::Other);  // unknown kinds fall back
    // The fallback does not keep the text it read: watch comes in and other goes out, so such a
    // record changes when it is saved again.
    EXPECT_EQ(encodeJsonValue(v)["kind"], "other");

    // The tolerance for unknown kinds does not stretch further: a missing or null required key, a
    // kind that is not text and a time that does not parse all throw.
    const char* refused[] = {
        R"({"id":"a","kind":"ipad","name":"n","pairedAt":"2025-01-02T03:04:05.006Z"})",           // no online
        R"({"id":"a","kind":3,"name":"n","online":true,"pairedAt":"2025-01-02T03:04:05.006Z"})",  // kind not text
        R"({"id":null,"kind":"ipad","name":"n","online":true,"pairedAt":"2025-01-02T03:04:05.006Z"})",
        R"({"id":"a","kind":"ipad","name":"n","online":true,"pairedAt":"yesterday"})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<PairedDevice>(text), DecodeError);
    }
}

// The devices key must be there even when there is nothing to list, so an empty list is written as
// [] and a bare {} is refused.
TEST(PairedDeviceCoding, DeviceListWritesAnEmptyList) {
    EXPECT_EQ(encodeJson(DeviceList{}), R"({"devices":[]})");
    EXPECT_THROW(decodeJson<DeviceList>("{}"), DecodeError);
    // The outer braces are the DeviceList, the next its vector and the inner ones the single
    // device. Its kind is left at the default, which the round trip must keep.
    const DeviceList list{{{.id = "a", .name = "n", .pairedAt = Timestamp{5}}}};
    EXPECT_EQ(decodeJson<DeviceList>(encodeJson(list)), list);
}

TEST(PairedDeviceVia, IsThePlaceOfTheLastAddress) {
    PairedDevice d;
    EXPECT_FALSE(d.via());
    d.lastAddress = "100.100.1.1";
    EXPECT_EQ(d.via(), DeviceVia::Tailscale);
}

TEST(DeviceKindNames, RawTextsLabelsAndTolerantReading) {
    const struct {
        DeviceKind kind;
        const char* raw;
        const char* label;
    } cases[] = {
        {DeviceKind::Ipad, "ipad", "iPad"},     {DeviceKind::Iphone, "iphone", "iPhone"},
        {DeviceKind::Mac, "mac", "Mac"},        {DeviceKind::Linux, "linux", "Linux"},
        {DeviceKind::Other, "other", "Device"},
    };
    // Keeps the loop from indexing past kAllDeviceKinds, and makes a newly added kind fail here
    // until it has a row.
    ASSERT_EQ(std::size(cases), kAllDeviceKinds.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kAllDeviceKinds[i], c.kind);
        EXPECT_EQ(rawText(c.kind), c.raw);
        EXPECT_EQ(label(c.kind), c.label);
        EXPECT_EQ(deviceKindFromRaw(c.raw), c.kind);
        // The added quotes turn the raw word into a JSON string; without them it would not be
        // valid JSON.
        EXPECT_EQ(decodeJson<DeviceKind>(std::string("\"") + c.raw + "\""), c.kind);
    }
    // Raw words match by exact letter case. deviceKindFromRaw reports an unknown word as nothing,
    // while the JSON reader turns the same word into Other, so choose between them by whether the
    // caller must notice.
    EXPECT_FALSE(deviceKindFromRaw("IPAD"));
    EXPECT_EQ(decodeJson<DeviceKind>(R"("IPAD")"), DeviceKind::Other);
    EXPECT_THROW(decodeJson<DeviceKind>("3"), DecodeError);
}

TEST(DeviceViaNames, RawTextsLabelsAndTolerantReading) {
    const struct {
        DeviceVia via;
        const char* raw;
        const char* label;
    } cases[] = {
        {DeviceVia::Tailscale, "tailscale", "Tailscale"},
        {DeviceVia::Lan, "lan", "Local network"},
        {DeviceVia::Loopback, "loopback", "This machine"},
        {DeviceVia::Internet, "internet", "Internet"},
        {DeviceVia::Relay, "relay", "Relay"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kAllDeviceVias[i], c.via);
        EXPECT_EQ(rawText(c.via), c.raw);
        EXPECT_EQ(label(c.via), c.label);
        EXPECT_EQ(decodeJson<DeviceVia>(std::string("\"") + c.raw + "\""), c.via);
    }
    // This enum has no catch-all row like Other above, so an unknown route reads as Internet. A
    // null is not text and throws.
    EXPECT_EQ(decodeJson<DeviceVia>(R"("bluetooth")"), DeviceVia::Internet);
    EXPECT_THROW(decodeJson<DeviceVia>("null"), DecodeError);
}

}  // namespace
}  // namespace tolvan
