/*
 * Exercises two date readers and one writer, with milliseconds since 1970 as the common measure.
 * parseTimestamp takes a single strict form, which formatTimestamp produces, while
 * parseIsoDateTime also takes offsets and whole seconds. Both return an empty optional for bad
 * text; only the JSON layer turns that into a DecodeError.
 */
#include "TolvanCore/json/Timestamp.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(TimestampCoding, AcceptsRealInstantsOnly) {
    // The fraction is read as a decimal, not as a count of milliseconds: ".5" gives 500. It may
    // have more or fewer than three digits but cannot be missing, and the zone must be Z.
    const struct {
        const char* text;
        std::optional<std::int64_t> millis;
    } cases[] = {
        {"1970-01-01T00:00:00.000Z", 0},
        {"2024-02-29T23:59:59.999Z", 1709251199999},
        {"2025-03-04T05:06:07.089Z", 1741064767089},
        {"2025-03-04T05:06:07.0891234Z", 1741064767089},  // extra digits are truncated
        {"2025-03-04T05:06:07.5Z", 1741064767500},
        {"1969-12-31T23:59:59.999Z", -1},
        {"2023-02-29T00:00:00.000Z", std::nullopt},  // 2023 is not a leap year
        {"2024-13-01T00:00:00.000Z", std::nullopt},
        {"2024-01-01T24:00:00.000Z", std::nullopt},
        {"2024-01-01T00:00:00Z", std::nullopt},  // no fraction
        {"2024-01-01T00:00:00.000+01:00", std::nullopt},
        {"2024-01-01 00:00:00.000Z", std::nullopt},
        {"2024-01-01T00:00:00.000Zjunk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Timestamp> got = parseTimestamp(c.text);
        ASSERT_EQ(got.has_value(), c.millis.has_value());
        if (got) {
            EXPECT_EQ(got->millisSinceEpoch, *c.millis);
        }
    }
}

TEST(TimestampCoding, WritesThreeDigitsAndZ) {
    EXPECT_EQ(formatTimestamp(Timestamp{0}), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(formatTimestamp(Timestamp{1741064767089}), "2025-03-04T05:06:07.089Z");
    EXPECT_EQ(formatTimestamp(Timestamp{-1}), "1969-12-31T23:59:59.999Z");
    // The negative value is one day and one millisecond before the epoch. Its day must be rounded
    // down to -2, leaving 86,399,999 ms; rounding toward zero would leave a negative time of day.
    for (std::int64_t ms : {0LL, 1LL, 951782400000LL, 4102444800123LL, -86400001LL}) {
        EXPECT_EQ(parseTimestamp(formatTimestamp(Timestamp{ms}))->millisSinceEpoch, ms);
    }
}

TEST(TimestampCoding, JsonRefusesNonText) {
    // A number is refused outright and not taken as milliseconds.
    EXPECT_THROW(decodeJsonValue<Timestamp>(Json(12)), DecodeError);
    EXPECT_THROW(decodeJsonValue<Timestamp>(Json("yesterday")), DecodeError);
    EXPECT_EQ(encodeJsonValue(Timestamp{0}), Json("1970-01-01T00:00:00.000Z"));
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

TEST(IsoDateTime, ReadsGitStrictDates) {
    // The first three rows are one instant: 10:30 at +01:00 and 04:00 at -05:30 both come to 09:30
    // UTC. The colon in the offset is optional, but its hours need two digits. Seconds and a zone
    // are required, and a dot must be followed by digits.
    const struct {
        const char* text;
        std::optional<std::int64_t> millis;
    } cases[] = {
        {"2025-03-01T09:30:00Z", 1740821400000},
        {"2025-03-01T10:30:00+01:00", 1740821400000},
        {"2025-03-01T04:00:00-0530", 1740821400000},
        {"2025-03-01T09:30:00.250Z", 1740821400250},
        {"1970-01-01T00:00:00+00:00", 0},
        {"2025-03-01T09:30:00", std::nullopt},
        {"2025-03-01T09:30Z", std::nullopt},
        {"2025-03-01 09:30:00 +0100", std::nullopt},
        {"2025-02-30T09:30:00Z", std::nullopt},
        {"2025-03-01T09:30:00+1:00", std::nullopt},
        {"2025-03-01T09:30:00.Z", std::nullopt},
        {"2025-03-01T09:30:00Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parseIsoDateTime(c.text);
        ASSERT_EQ(got.has_value(), c.millis.has_value());
        if (got) {
            EXPECT_EQ(got->millisSinceEpoch, *c.millis);
        }
    }
}

}  // namespace
}  // namespace tolvan
