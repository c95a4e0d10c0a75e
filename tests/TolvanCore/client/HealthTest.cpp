/*
 * Checks the record that a box sends about its own health: its JSON form, its hash and the rule
 * that decides which side has to update. The JSON tests run encodeJson and decodeJson against
 * fixed text, which pins key order, the omission of unset fields and the input that throws
 * DecodeError. The mismatch table feeds hand-made records to Health::mismatch with the protocol's
 * constants and compares the whole VersionMismatch that comes back.
 */
#include "TolvanCore/client/Health.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(Health, CurrentEncodesSortedWithLevels) {
    const Health h = Health::current("studio");
    // Keys come out in alphabetical order, although version is the first field of the record. The
    // literal holds level 4 and minimum 4, so a change of either protocol constant needs a change
    // here.
    EXPECT_EQ(encodeJson(h),
              R"({"boxName":"studio","level":4,"minimumLevel":4,"version":")" + TolvanProtocol::appVersion() + R"("})");
}

TEST(Health, AbsentFieldsAreLeftOut) {
    EXPECT_EQ(encodeJson(Health{"1.4.2", std::nullopt, std::nullopt, std::nullopt}), R"({"version":"1.4.2"})");
    EXPECT_EQ(encodeJson(Health{}), "{}");
}

TEST(Health, RoundTrips) {
    const Health cases[] = {
        {},
        {"1.4.2", "studio", 4, 4},
        {"2.0.0", std::nullopt, 5, std::nullopt},
        {std::nullopt, "box with ünïcode", std::nullopt, 3},
    };
    for (const Health& h : cases) {
        const std::string text = encodeJson(h);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<Health>(text), h);
        EXPECT_EQ(std::hash<Health>{}(decodeJson<Health>(text)), std::hash<Health>{}(h));
    }
}

TEST(Health, DecodesLeniently) {
    EXPECT_EQ(decodeJson<Health>("{}"), Health{});
    // A null reads as an absent field and an unknown key is skipped, but a string or a fraction in
    // a number field throws.
    EXPECT_EQ(decodeJson<Health>(R"({"version":"1.0","level":null,"extra":[1,2]})"),
              (Health{"1.0", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_THROW(decodeJson<Health>(R"({"level":"4"})"), DecodeError);
    EXPECT_THROW(decodeJson<Health>(R"({"level":4.5})"), DecodeError);
    EXPECT_THROW(decodeJson<Health>("[]"), DecodeError);
}

TEST(Health, MismatchRule) {
    using Side = VersionMismatch::Side;
    // With the app at level 4 and minimum 4, a box at 3 is the side to update, even when its own
    // minimum of 9 would shut the app out too. A box at 5 without a minimum is taken to need 5, so
    // the app must update.
    const struct Case {
        const char* name;
        Health health;
        std::optional<Side> update;
        std::int64_t boxLevel;
    } cases[] = {
        {"no version: compatible whatever the levels", {std::nullopt, "b", 1, 9}, std::nullopt, 0},
        {"empty answer", {}, std::nullopt, 0},
        {"version only: level 1 assumed", {"1.2.0", std::nullopt, std::nullopt, std::nullopt}, Side::Box, 1},
        {"same level", {"1.5.0", std::nullopt, 4, 4}, std::nullopt, 0},
        {"level 4 minimum 3", {"1.5.0", std::nullopt, 4, 3}, std::nullopt, 0},
        {"newer box that still accepts 4", {"2.0.0", std::nullopt, 6, 4}, std::nullopt, 0},
        {"level 5, minimum taken as 5", {"2.0.0", std::nullopt, 5, std::nullopt}, Side::App, 5},
        {"level 5 minimum 5", {"2.0.0", std::nullopt, 5, 5}, Side::App, 5},
        {"old box wins over high minimum", {"0.9.0", std::nullopt, 3, 9}, Side::Box, 3},
        {"level 3", {"0.9.0", std::nullopt, 3, std::nullopt}, Side::Box, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = c.health.mismatch(TolvanProtocol::level, TolvanProtocol::minimumLevel, "1.5.0");
        ASSERT_EQ(m.has_value(), c.update.has_value());
        if (!m) continue;
        // Both dereferences hold here: the presence of a mismatch matched the table, and the rows
        // without a version expect none.
        EXPECT_EQ(*m, (VersionMismatch{*c.update, *c.health.version, c.boxLevel, "1.5.0", 4}));
    }
}

}  // namespace
}  // namespace tolvan
