/*
 * Checks a record of failures kept by name, from which callers learn two things: whether a failure
 * should be shown and whether a new attempt is allowed yet. record() replaces the entry and
 * answers the first, canRetry() reads the entry's date for the second, and clear() drops the entry
 * so that both start afresh. The tests pass the time in, so none of them waits.
 */
#include "TolvanCore/sql/SchemaFailures.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

const Timestamp t0 = Timestamp::fromMillis(1'700'000'000'000);
Timestamp after(std::int64_t ms) { return Timestamp::fromMillis(t0.millisSinceEpoch + ms); }

TEST(SchemaFailures, RetryWaitsThirtySeconds) {
    SchemaFailures f;
    EXPECT_TRUE(f.canRetry("db", t0));
    f.record("db", "Could not load.", std::nullopt, false, t0);
    // The limit itself is allowed: 29'900 ms after the failure is too early, 30'000 ms is not.
    const struct {
        std::int64_t ms;
        bool allowed;
    } cases[] = {{0, false}, {29'900, false}, {30'000, true}, {45'000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(f.canRetry("db", after(c.ms)), c.allowed);
    }
    EXPECT_TRUE(f.canRetry("other", t0));
}

TEST(SchemaFailures, RecordAnswersWhetherToShow) {
    const struct {
        const char* name;
        const char* sentence;
        std::optional<std::string> details;
        bool asked;
        bool shown;
    } steps[] = {
        {"first failure", "Refused.", "a", false, true},
        {"same again in the background", "Refused.", "a", false, false},
        {"different details only", "Refused.", "b", false, false},
        {"same, asked by the user", "Refused.", "b", true, true},
        {"different sentence", "Timed out.", std::nullopt, false, true},
    };
    // One object serves the whole table, so a row's answer depends on the record left by the row
    // before; the rows can't be reordered.
    SchemaFailures f;
    std::int64_t ms = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        ms += 1000;
        EXPECT_EQ(f.record("db", s.sentence, s.details, s.asked, after(ms)), s.shown);
        // The record is always replaced: date and details too.
        ASSERT_NE(f.failure("db"), nullptr);
        EXPECT_EQ(*f.failure("db"), (SchemaFailures::Failure{s.sentence, s.details, after(ms)}));
    }
}

TEST(SchemaFailures, Clear) {
    SchemaFailures f;
    f.clear("none");
    EXPECT_EQ(f, SchemaFailures{});
    f.record("db", "Refused.", std::nullopt, false, t0);
    f.clear("db");
    EXPECT_EQ(f.failure("db"), nullptr);
    EXPECT_TRUE(f.canRetry("db", t0));
    // Unasked and with the same sentence, this would stay hidden had clear() left the old record
    // behind.
    EXPECT_TRUE(f.record("db", "Refused.", std::nullopt, false, t0));
}

}  // namespace
}  // namespace tolvan
