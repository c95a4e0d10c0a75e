/*
 * Checks the JSON of git change notices and of remote lists through shared helpers for exact text,
 * round trips and refusals. The fetch date is kept as text and parsed on request, so unreadable
 * text gives no date instead of an error.
 */
#include "TolvanCore/git/GitChanges.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitChanges, WireText) {
    test::expectWireText(GitChanges{42, {"falcon", "shop"}}, R"({"generation":42,"repos":["falcon","shop"]})");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. It would come back changed if the
    // generation passed through floating point.
    test::expectRoundTrips<GitChanges>({{0, {}}, {9007199254740993, {"a"}}});
    test::expectRefused<GitChanges>({R"({"repos":[]})", R"({"generation":1})", R"({"generation":1.5,"repos":[]})"});
}

TEST(GitRemoteInfo, WireTextAndFetchDate) {
    test::expectWireText(GitRemoteInfo{{"origin"}, std::nullopt}, R"({"remotes":["origin"]})");
    test::expectWireText(GitRemoteInfo{{}, "2025-03-01T09:30:00Z"},
                         R"({"fetchedAt":"2025-03-01T09:30:00Z","remotes":[]})");
    test::expectRefused<GitRemoteInfo>({R"({"fetchedAt":"2025-03-01T09:30:00Z"})"});
    const struct {
        std::optional<std::string> text;
        // None means the text is not taken as a date. "10:30:00+01:00" is the same moment as the
        // first case but is still refused, as are fractional seconds, so the accepted form is
        // narrow.
        std::optional<std::int64_t> millis;
    } cases[] = {
        {"2025-03-01T09:30:00Z", 1740821400000},
        {"2025-03-01T09:30:00.000Z", std::nullopt},
        {"2025-03-01T10:30:00+01:00", std::nullopt},
        {"yesterday", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        const auto date = GitRemoteInfo{{}, c.text}.fetchedDate();
        ASSERT_EQ(date.has_value(), c.millis.has_value());
        if (date) {
            EXPECT_EQ(date->millisSinceEpoch, *c.millis);
        }
    }
}

}  // namespace
}  // namespace tolvan
