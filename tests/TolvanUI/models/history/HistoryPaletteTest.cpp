/*
 * Checks the line under a history entry in the palette: connection name, age, then a row count, a
 * failure word or nothing.
 */
#include "TolvanUI/models/history/HistoryPalette.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/library/HistoryEntry.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;

TEST(HistoryPalette, TheSubtitleShowsRowsFailureOrNeither) {
    DBConnection shop;
    shop.name = "Shop";
    const Clock::WallTime now{std::chrono::milliseconds(1'700'000'000'000)};
    HistoryEntry entry;
    entry.connection = "shop-id";
    // Two hours before now: 2 * 3600 * 1000 = 7,200,000 ms, which the expected texts show as "2
    // hours ago".
    entry.startedAt = Timestamp::fromMillis(1'700'000'000'000 - 2 * 3600 * 1000);
    const struct Case {
        const char* name;
        std::optional<std::int64_t> rows;
        std::optional<std::string> error;
        // When false the lookup yields null, and the subtitle falls back to the connection id
        // stored in the entry.
        bool known;
        const char16_t* text;
    } cases[] = {
        {"rows with grouping", 12000, std::nullopt, true, u"Shop \u00B7 2 hours ago \u00B7 12,000 rows"},
        {"rows win over an error, one row in the singular", 1, "x", true, u"Shop \u00B7 2 hours ago \u00B7 1 row"},
        {"failed", std::nullopt, "x", true, u"Shop \u00B7 2 hours ago \u00B7 Failed"},
        {"neither, unknown connection", std::nullopt, std::nullopt, false, u"shop-id \u00B7 2 hours ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is shared by the cases, so both fields are set each time, or an earlier case's
        // value would leak in.
        entry.rowCount = c.rows;
        entry.error = c.error;
        EXPECT_EQ(HistoryPalette::subtitle(entry, c.known ? &shop : nullptr, now), QString::fromUtf16(c.text));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
