/*
 * Compares the wording of a time difference with a table of expected phrases, each computed
 * against one fixed "now" so that the result does not depend on when the test runs.
 */
#include "TolvanUI/models/runtime/RelativeTime.h"

#include <gtest/gtest.h>

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;

TEST(RelativeTime, PhrasesUseNamedFormsAndWholeUnits) {
    const struct Case {
        std::chrono::seconds ago;
        const char* text;
    } cases[] = {
        {0s, "now"},
        {59s, "now"},
        {60s, "1 minute ago"},
        {119s, "1 minute ago"},
        {5min, "5 minutes ago"},
        {2h, "2 hours ago"},
        // clang-format off
        {24h, "yesterday"},   {47h, "yesterday"},
        {72h, "3 days ago"},  {24h * 7, "last week"},
        {24h * 21, "3 weeks ago"}, {24h * 30, "last month"},
        {24h * 365, "last year"}, {24h * 800, "2 years ago"},
        {-2h, "in 2 hours"},  {-24h, "tomorrow"},
        // clang-format on
    };
    const Clock::WallTime now{std::chrono::milliseconds(1'700'000'000'000)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A negative ago puts the time after now, so -2h gives "in 2 hours". Units are cut, not
        // rounded: 119s is still one minute, and 800 days are two years.
        EXPECT_EQ(RelativeTime::phrase(now - c.ago, now), QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
