/*
 * Checks a ref record in three roles: as JSON, as a source of derived values, and as the target of
 * tracking text. The id, the time and the tracked counts are computed from stored fields on each
 * call, so changing a field changes the next answer. Refs are built by one helper, and the tests
 * then alter the field they are about.
 */
#include "TolvanCore/git/GitRef.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

// The default date carries a one-hour offset, so it means 09:30 UTC; the time checks below depend
// on that.
GitRef branch(const char* name, const char* date = "2025-03-01T10:30:00+01:00") {
    return GitRef{name, GitRef::Kind::Branch, "1a2b3c4d", "fix login", date, true};
}

TEST(GitRef, WireText) {
    GitRef ref = branch("main");
    ref.ahead = 3;
    ref.behind = 2;
    ref.otherUpstream = "origin/trunk";
    test::expectWireText(ref, R"({"ahead":3,"behind":2,"date":"2025-03-01T10:30:00+01:00","hash":"1a2b3c4d",)"
                              R"("isHead":true,"kind":"branch","name":"main","otherUpstream":"origin/trunk",)"
                              R"("subject":"fix login"})");
    // Without the optional keys: none of them, and never a "time" key.
    test::expectWireText(GitRef{"v1.0", GitRef::Kind::Tag, "ff", "", "2025-03-01T09:30:00Z", false},
                         R"({"date":"2025-03-01T09:30:00Z","hash":"ff","isHead":false,"kind":"tag","name":"v1.0",)"
                         R"("subject":""})");
    // The date is kept as text, so one that cannot be parsed still round-trips.
    GitRef gone{"origin/x", GitRef::Kind::Remote, "0", "s", "not a date", false};
    gone.upstreamGone = true;
    test::expectRoundTrips<GitRef>({gone, branch("main", "")});
}

TEST(GitRef, KindIsStrict) {
    // An unknown kind and a wrongly capitalised one both fail, as does a text without isHead.
    test::expectRefused<GitRef>({
        R"({"date":"","hash":"","isHead":false,"kind":"note","name":"n","subject":""})",
        R"({"date":"","hash":"","isHead":false,"kind":"Branch","name":"n","subject":""})",
        R"({"date":"","hash":"","kind":"branch","name":"n","subject":""})",
    });
}

TEST(GitRef, DerivesIdAndTimeFromItsFields) {
    EXPECT_EQ((GitRef{"origin/main", GitRef::Kind::Remote}.id()), "remote:origin/main");
    EXPECT_EQ(branch("main").id(), "branch:main");

    // 10:30+01:00 is 09:30 UTC, or 1740821400000 ms; the next date is one second later and adds
    // 1000.
    GitRef ref = branch("main");
    EXPECT_EQ(ref.time(), Timestamp::fromMillis(1740821400000));
    ref.date = "2025-03-01T09:30:01Z";
    EXPECT_EQ(ref.time(), Timestamp::fromMillis(1740821401000));
    ref.date = "last Tuesday";
    EXPECT_EQ(ref.time(), std::nullopt);
    // No time is on the wire, so the decoded ref has to work it out again from its date.
    EXPECT_EQ(decodeJson<GitRef>(encodeJson(branch("main"))).time(), Timestamp::fromMillis(1740821400000));
}

TEST(GitRef, ReportsTrackingOnlyForAnUpstreamOfTheSameName) {
    GitRef ref = branch("main");
    EXPECT_FALSE(ref.hasTracking());
    ref.ahead = 2;
    // One known count is enough for tracking; behind is still unset here.
    EXPECT_EQ(ref.trackedAhead(), 2);
    EXPECT_TRUE(ref.hasTracking());
    // The count of 2 was measured against a differently named upstream, so the tracked getters now
    // hide it.
    ref.otherUpstream = "origin/trunk";
    EXPECT_EQ(ref.trackedAhead(), std::nullopt);
    EXPECT_EQ(ref.trackedBehind(), std::nullopt);
    EXPECT_FALSE(ref.hasTracking());
}

TEST(GitRef, AppliesTrackingText) {
    using Counts = std::optional<std::int64_t>;
    // Pieces are split at commas and trimmed, and empty pieces are skipped. A repeated word takes
    // its last count, so "ahead 1, ahead 7" gives 7. Zero, negative, non-numeric and trailing-text
    // counts leave the field unset, as does a number too large for 64 bits.
    const struct {
        const char* track;
        Counts ahead, behind;
        std::optional<bool> gone;
    } cases[] = {
        {"ahead 3, behind 2", 3, 2, std::nullopt},
        {"behind 1", std::nullopt, 1, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {" gone \n", std::nullopt, std::nullopt, true},
        {"gone, ahead 1", 1, std::nullopt, std::nullopt},  // not exactly "gone": only the counted piece counts
        {"ahead 0", std::nullopt, std::nullopt, std::nullopt},
        {"ahead x", std::nullopt, std::nullopt, std::nullopt},
        {"ahead -1", std::nullopt, std::nullopt, std::nullopt},
        {"ahead 2 commits", std::nullopt, std::nullopt, std::nullopt},
        {"ahead  4,,behind 5 ", 4, 5, std::nullopt},
        {"ahead 1, ahead 7", 7, std::nullopt, std::nullopt},
        {"sideways 3", std::nullopt, std::nullopt, std::nullopt},
        {"ahead 99999999999999999999", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        GitRef ref = branch("main");
        ref.ahead = 9;  // earlier values never survive
        ref.behind = 9;
        ref.upstreamGone = true;
        ref.applyTrack(c.track);
        EXPECT_EQ(ref.ahead, c.ahead);
        EXPECT_EQ(ref.behind, c.behind);
        EXPECT_EQ(ref.upstreamGone, c.gone);
    }
}

}  // namespace
}  // namespace tolvan
