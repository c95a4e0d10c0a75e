/*
 * Pins the texts shown when a row count no longer matches: describe() words a count in a locale,
 * check() returns a message naming both counts in those same words, and gridRow() words a grid
 * write that matched no row or several. Messages are compared whole, so a change of wording,
 * plural or separator fails here. The client names of the box and its agent are checked too.
 */
#include "TolvanCore/write/RowCountChanged.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/db/DBClientName.h"

namespace tolvan {
namespace {

// The singular is for exactly 1: both 0 and -1 take "rows". An absent count is not zero and reads
// "no count".
TEST(RowCountChanged, DescribesCountsInTheLocalesFormat) {
    const struct {
        std::optional<std::int64_t> count;
        const char* locale;
        std::string text;
    } cases[] = {
        {std::nullopt, "en_US", "no count"},
        {0, "en_US", "0 rows"},
        {1, "en_US", "1 row"},
        {2, "en_US", "2 rows"},
        {12345, "en_US", "12,345 rows"},
        {12345, "de_DE", "12.345 rows"},
        {-1, "en_US", "-1 rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RowCountChanged::describe(c.count, c.locale), c.text);
    }
}

// Two absent counts agree, while an absent count against 1 or 3 is a change.
TEST(RowCountChanged, CheckAgainstThePreviewsCount) {
    const struct {
        std::optional<std::int64_t> now, expected;
        std::optional<std::string> message;
    } cases[] = {
        {2, 1, "the rows changed since the preview: 2 rows now, not 1 row. nothing was written, preview it again"},
        {std::nullopt, 1,
         "the rows changed since the preview: no count now, not 1 row. nothing was written, preview it again"},
        {3, std::nullopt,
         "the rows changed since the preview: 3 rows now, not no count. nothing was written, preview it again"},
        {3, 3, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.value_or("match"));
        const auto got = RowCountChanged::check(c.now, {c.expected}, "en_US");
        // Stops the test when just one side has a message, so below a value in got means c.message
        // can be dereferenced.
        ASSERT_EQ(got.has_value(), c.message.has_value());
        if (got) {
            EXPECT_EQ(got->message, *c.message);
        }
    }
}

// gridRow() takes no locale and prints the match count ungrouped: 12345, not 12,345.
TEST(RowCountChanged, GridRowMessages) {
    EXPECT_EQ(RowCountChanged::gridRow("3", 0).message,
              "row 3 was changed or deleted by someone else since it was loaded. nothing was saved, reload it");
    EXPECT_EQ(RowCountChanged::gridRow("3", 2).message, "row 3 is not one row (2 matched), nothing was saved");
    EXPECT_EQ(RowCountChanged::gridRow("3", 12345).message, "row 3 is not one row (12345 matched), nothing was saved");
}

TEST(DBClientName, BoxAndAgentNames) {
    EXPECT_EQ(DBClientName::box(), "tolvanbox " + TolvanProtocol::appVersion());
    EXPECT_EQ(DBClientName::agent(), DBClientName::box() + " agent");
}

}  // namespace
}  // namespace tolvan
