/*
 * Checks what picking a history entry hands to a card. The SQL goes along in each case, while the
 * run flag and the bound parameters go only when a run was asked for on the connection the entry
 * ran on.
 */
#include "TolvanUI/models/history/HistoryChoice.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/library/HistoryEntry.h"

namespace tolvan::ui::testing {
namespace {

TEST(HistoryChoice, RunsOnlyOnTheConnectionTheEntryRanOn) {
    HistoryEntry entry;
    entry.connection = "live";
    entry.sql = "delete from t where id = $1";
    entry.params = std::vector<std::optional<std::string>>{"7"};
    const struct Case {
        const char* name;
        std::string card;
        // What the caller asks for; runs is what the choice should grant.
        bool run;
        bool runs;
        std::optional<QString> note;
    } cases[] = {
        {"insert on the same connection", "live", false, false, std::nullopt},
        {"run on the same connection", "live", true, true, std::nullopt},
        {"insert on another connection", "local", false, false, std::nullopt},
        {"run asked on another connection", "local", true, false, QStringLiteral("Inserted, not run: it ran on Live.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HistoryChoice choice = HistoryChoice::make(entry, c.card, c.run, "Live");
        EXPECT_EQ(choice.sql, entry.sql);
        EXPECT_EQ(choice.run, c.runs);
        // A plain insert gets no parameters even on the same connection, so the 7 bound to $1 goes
        // along only with a run.
        EXPECT_EQ(choice.params, c.runs ? entry.params : std::nullopt);
        EXPECT_EQ(choice.note, c.note);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
