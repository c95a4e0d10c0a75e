/*
 * Checks the short status texts for an agent's worktree at the fixed instant of the queue fixture.
 * Age and activity come from the time since the last change, parts puts review progress before
 * activity, and line joins the parts with a middle dot.
 */
#include "TolvanUI/models/repos/AgentDetail.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/models/repos/AgentQueueFixture.h"

namespace tolvan::ui::testing {
namespace {

TEST(AgentDetail, AgeAndActivityByTheirThresholds) {
    struct Case {
        std::int64_t seconds;
        std::optional<QString> age;
        QString activity;
    };
    // Ages round down to one unit: 3599 s is 59 min, and 200000 s is 2 d although it is about 2.3
    // days. Below 60 s there is no age, and activity turns from writing to quiet at exactly 600 s.
    const Case cases[] = {
        {-30, std::nullopt, "writing"},  // a date ahead reads as under a minute
        {0, std::nullopt, "writing"},   {59, std::nullopt, "writing"},   {90, "1 min", "writing"},
        {599, "9 min", "writing"},      {600, "10 min", "quiet 10 min"}, {3599, "59 min", "quiet 59 min"},
        {7200, "2 h", "quiet 2 h"},     {86399, "23 h", "quiet 23 h"},   {200000, "2 d", "quiet 2 d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(AgentDetail::age(queueAgo(c.seconds), queueNow()), c.age);
        EXPECT_EQ(AgentDetail::activity(queueAgo(c.seconds), queueNow()), c.activity);
    }
    // Truncated towards zero: 59.9 s are still under a minute.
    EXPECT_EQ(AgentDetail::age(Timestamp::fromMillis(kQueueNow - 59'900), queueNow()), std::nullopt);
}

TEST(AgentDetail, PartsAreReviewProgressThenActivity) {
    GitWorktree w = queueWorktree("agent-1");
    // Without a last change there is no activity to report, so the list is empty rather than
    // holding a blank part.
    EXPECT_TRUE(AgentDetail::parts(w, std::nullopt, queueNow()).empty());

    w.lastChange = queueAgo(720);
    // 720 s is 12 min, past the quiet threshold, so the activity part has its flag set while the
    // progress part does not.
    const auto parts = AgentDetail::parts(w, ReviewProgress{2, 5}, queueNow());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], (AgentDetailPart{"viewed 2/5", false}));
    EXPECT_EQ(parts[1], (AgentDetailPart{"quiet 12 min", true}));
    EXPECT_EQ(AgentDetail::line(parts), QStringLiteral("viewed 2/5 \u00B7 quiet 12 min"));

    const auto onlyActivity = AgentDetail::parts(w, std::nullopt, queueNow());
    ASSERT_EQ(onlyActivity.size(), 1u);
    EXPECT_EQ(AgentDetail::line(onlyActivity), QStringLiteral("quiet 12 min"));
}

}  // namespace
}  // namespace tolvan::ui::testing
