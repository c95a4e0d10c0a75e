/*
 * Checks the data behind two menus of recent activity: git writes from other devices and queries
 * run by agents. Each kind is turned into a title, rows and a footer, with a text for the case
 * that there is nothing to list. Rows carry the record's id, a line cut to a limit and a tool tip,
 * so a menu can show them without knowing the record. Expected times depend on the time zone and
 * locale being pinned.
 */
#include "TolvanUI/models/server/ActivityMenu.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/workspace/AgentQuery.h"

namespace tolvan::ui {
namespace {

// 2026-01-05 14:05:00 UTC; the test main pins UTC and en_US.
constexpr std::int64_t kAfternoon = 1767621900000;

RemoteGitWrite write(int n) {
    RemoteGitWrite w;
    w.id = Uuid::random();
    // Each write is n minutes after 14:05, so write 30 reads 2:35 PM and a larger n is always
    // newer.
    w.at = Timestamp::fromMillis(kAfternoon + n * 60'000);
    w.from = "Studio iPad";
    w.action = "commit";
    w.checkout = "app";
    w.detail = "write " + std::to_string(n);
    return w;
}

TEST(ActivityMenu, ThirtyWritesShowTheNewestTwentyUnderACountedTitle) {
    std::vector<RemoteGitWrite> writes;  // newest first, as the server keeps them
    for (int n = 30; n >= 1; --n) writes.push_back(write(n));

    const ActivityMenuData menu = ActivityMenuData::remoteWrites(writes);
    EXPECT_EQ(menu.title, QStringLiteral("Writes from Other Devices (30)"));
    EXPECT_FALSE(menu.emptyText);
    ASSERT_EQ(menu.rows.size(), 20u);
    EXPECT_EQ(menu.rows.front().id, QString::fromStdString(writes.front().id.text()));
    EXPECT_EQ(menu.rows.front().text, QStringLiteral("2:35 PM  commit on app from Studio iPad: done (write 30)"));
    // The list starts at write 30, so index 19 is write 11, the oldest one shown. The title still
    // counts all 30.
    EXPECT_EQ(menu.rows.back().id, QString::fromStdString(writes[19].id.text()));
    EXPECT_EQ(menu.footer, QStringLiteral("Allowed per project, in Settings → Projects: file edits and Git writes "
                                          "from other devices."));
}

TEST(ActivityMenu, NoQueryYetShowsTheEmptyTextAndTheFooter) {
    const ActivityMenuData menu = ActivityMenuData::agentQueries({});
    EXPECT_EQ(menu.title, QStringLiteral("Agent Queries"));
    // Set only when there are no rows; the title then drops its count as well.
    EXPECT_EQ(menu.emptyText, QStringLiteral("None since Tolvanbox started."));
    EXPECT_TRUE(menu.rows.empty());
    EXPECT_EQ(menu.footer,
              QStringLiteral("Allowed per connection, in Edit Connection: Agents may run read-only queries."));
}

TEST(ActivityMenu, QueryLinesAreCollapsedAndCutWithTheWholeLineInTheToolTip) {
    AgentQuery one;
    one.id = Uuid::random();
    one.at = Timestamp::fromMillis(kAfternoon);
    one.connectionName = "shop";
    one.statement = "select 1";
    one.rows = 1;
    one.durationMs = 4;

    // A copy, so it still has a row count and a duration. With an error set the line shows the
    // error in their place.
    AgentQuery refused = one;
    refused.id = Uuid::random();
    refused.error = "only read-only statements";

    AgentQuery wide = one;
    wide.id = Uuid::random();
    // The line feeds and blanks after "select" must shrink to one space, and the 200 letters push
    // the line over the limit.
    wide.statement = "select\n\n  " + std::string(200, 'a');
    // A missing row count is written as "0 rows".
    wide.rows.reset();

    const ActivityMenuData menu = ActivityMenuData::agentQueries({one, refused, wide});
    EXPECT_EQ(menu.title, QStringLiteral("Agent Queries (3)"));
    ASSERT_EQ(menu.rows.size(), 3u);
    EXPECT_EQ(menu.rows[0].text, QStringLiteral("2:05 PM  shop: select 1 · 1 row, 4 ms"));
    EXPECT_EQ(menu.rows[1].text,
              QStringLiteral("2:05 PM  shop: select 1 · refused or failed: only read-only statements"));

    const ActivityMenuData::Row& cut = menu.rows[2];
    // The limit includes the ellipsis: the cut line is exactly that long with "…" as its last
    // character.
    EXPECT_EQ(cut.text.size(), ActivityMenuData::kLineLimit);
    EXPECT_TRUE(cut.text.startsWith(QStringLiteral("2:05 PM  shop: select aaa")));
    EXPECT_TRUE(cut.text.endsWith(QStringLiteral("a…")));
    // The tool tip keeps the uncut line, so the row count and duration that were cut from the menu
    // text can still be read.
    EXPECT_EQ(cut.toolTip, activityLine(wide));
    EXPECT_TRUE(cut.toolTip.endsWith(QStringLiteral(" · 0 rows, 4 ms")));
}

}  // namespace
}  // namespace tolvan::ui
