/*
 * Checks how recent entries get their ids, titles and subtitles from the thing opened. The table
 * and query ids carry a kind prefix and the connection id, so equal names in different databases
 * stay apart.
 */
#include "TolvanUI/models/recent/RecentEntries.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(RecentEntries, TablesQueriesDiffsAndFilesAreNamedForTheirCards) {
    const auto table = RecentEntries::table("pg", "Orders DB", "public", "items", {});
    EXPECT_EQ(table.id, "table:pg:public.items");
    EXPECT_EQ(table.subtitle, "Orders DB");
    // The audit schema is added to the subtitle, while public above is left out.
    EXPECT_EQ(RecentEntries::table("pg", "pg", "audit", "log", {}).subtitle, "pg · audit");

    EXPECT_EQ(RecentEntries::query("pg", "Orders DB", " \n\t\n", {}), std::nullopt);
    // Outer white space is cut before the id and payload are built, so the same query with other
    // padding gets the same id. The title is the first line that remains, limited to 80
    // characters.
    const auto query = RecentEntries::query("pg", "Orders DB", "\n\n  select 1\nfrom t  \n", {});
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(query->title, "select 1");
    EXPECT_EQ(query->id, "sql:pg:select 1\nfrom t");
    EXPECT_EQ(query->payload.at("sql"), "select 1\nfrom t");
    const auto longOne = RecentEntries::query("pg", "pg", std::string(100, 'x'), {});
    EXPECT_EQ(longOne->title.size(), 80u);

    const auto file = RecentEntries::file("site", "src/app/main.cpp", {});
    EXPECT_EQ(file.title, "main.cpp");
    EXPECT_EQ(file.subtitle, "src/app/main.cpp");
}

TEST(RecentEntries, DiffTextsNameCommitsAndTheTwoSpecialSides) {
    // A from side that is the to side plus ^ reads as a single commit, shortened to eight
    // characters. INDEX and WORKTREE get words instead of their raw names.
    const struct Case {
        const char* from;
        const char* to;
        const char* title;
        const char* range;
    } cases[] = {
        {"abc1234567^", "abc1234567", "commit abc12345", "commit abc12345"},
        {"INDEX", "WORKTREE", "working tree", "working tree → staged"},
        {"HEAD", "INDEX", "staged", "staged → HEAD"},
        {"main", "feature", "feature", "feature → main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(RecentEntries::diffTitle(c.from, c.to), c.title);
        EXPECT_EQ(RecentEntries::diffRangeText(c.from, c.to), c.range);
    }
    EXPECT_EQ(RecentEntries::diff("shop--fix", "shop", "INDEX", "WORKTREE", {}).subtitle,
              "shop · working tree → staged");
}

}  // namespace
}  // namespace tolvan::ui
