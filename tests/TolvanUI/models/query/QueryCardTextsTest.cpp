#include "TolvanUI/models/query/QueryCardTexts.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(QueryCardTexts, CountsOfOneReadInTheSingular) {
    const struct {
        const char* name;
        QString got;
        QString expected;
    } cases[] = {
        {"one column", QueryCardTexts::columnCount(1), QStringLiteral("1 col")},
        {"no columns", QueryCardTexts::columnCount(0), QStringLiteral("0 cols")},
        {"columns", QueryCardTexts::columnCount(12), QStringLiteral("12 cols")},
        {"released, one row", QueryCardTexts::releasedText(1),
         QStringLiteral("The result was released. Run again to page through it (1 row still in memory).")},
        {"released, rows", QueryCardTexts::releasedText(2500),
         QStringLiteral("The result was released. Run again to page through it (2,500 rows still in memory).")},
        {"tail of one row", QueryCardTexts::tailText(1, 1), QStringLiteral("Showing the last 1 of 1 row")},
        {"tail", QueryCardTexts::tailText(500, 1'234'567), QStringLiteral("Showing the last 500 of 1,234,567 rows")},
        {"stopped at one row", QueryCardTexts::stoppedText(1),
         QStringLiteral("First 1 row. The query was stopped here.")},
        {"stopped at the row cap", QueryCardTexts::stoppedText(100'000),
         QStringLiteral("First 100,000 rows. The query was stopped here.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(QueryCardTexts, AResultStoppedByTheBoxsMemoryLimitSaysSo) {
    // "Load up to 1,000,000" stopping short names the limit, not the row cap.
    EXPECT_EQ(QueryCardTexts::stoppedText(730'565, 104'857'600),
              QStringLiteral("First 730,565 rows: the result reached the box's 100 MiB memory limit, so the query was "
                             "stopped here."));
    EXPECT_EQ(QueryCardTexts::stoppedText(1, 536'870'912),
              QStringLiteral("First 1 row: the result reached the box's 512 MiB memory limit, so the query was stopped "
                             "here."));
    EXPECT_EQ(QueryCardTexts::byteLimit(1'073'741'824), QStringLiteral("1 GiB"));
}

}  // namespace
}  // namespace tolvan::ui
