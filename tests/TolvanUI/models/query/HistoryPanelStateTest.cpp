/*
 * Drives a HistoryPanelState over a fake client and a clock moved by hand, and checks what it
 * loads, selects, deletes and passes to its callbacks. Starting the panel or changing the search
 * or the connection switch asks for a load, and a typed search waits out a pause first. Time and
 * queued work move only when a test says so, hence the clock advances and drains between an action
 * and its checks. The last tests cover the row texts and what choosing an entry does to a query
 * card.
 */
#include "TolvanUI/models/query/HistoryPanelState.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"
#include "tests/TolvanUI/models/query/QueryLibraryRig.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;
using tolvan::testing::FakeFailure;

HistoryEntry panelEntry(std::uint8_t id, const std::string& sql, const std::string& connection = "pg") {
    HistoryEntry e;
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = id;
    // Only the last byte of the id varies, so entries of one list need different numbers to have
    // different ids.
    e.id = Uuid{bytes};
    e.connection = connection;
    e.sql = sql;
    return e;
}

// A history panel of the connection "pg" over the window's SQL library, the
// library on the seams' fakes.
struct PanelRig {
    PanelRig() {
        // The callbacks capture this, so the rig has to stay where it was built.
        panel = std::make_unique<HistoryPanelState>(
            window.library, h.clock, "pg", [this](const HistoryEntry& e, bool run) { chosen.emplace_back(e.sql, run); },
            [this](const HistoryEntry& e) { pinned.push_back(e.sql); });
    }
    std::vector<std::string> sqls() const {
        std::vector<std::string> out;
        for (const HistoryEntry& e : panel->entries()) out.push_back(e.sql);
        return out;
    }
    // Lets the debounce pass and the answers in.
    void settle() {
        // The clock moves first, so that a load held by the pause is already due when the queue is
        // drained.
        h.clock.advance(HistoryPanelState::kDebounce);
        h.drain();
    }

    // The order matters: h refers into window, and panel is destroyed before the library and the
    // clock it was built on.
    QueryLibraryRig window;
    BoxHarness& h = window.h;
    std::unique_ptr<HistoryPanelState> panel;
    std::vector<std::pair<std::string, bool>> chosen;
    std::vector<std::string> pinned;
};

TEST(HistoryPanelState, ShowsLoadingThenTheEmptyTextOfItsSearch) {
    PanelRig r;
    r.h.client->answerAlways("history", std::vector<HistoryEntry>{});
    EXPECT_EQ(r.panel->emptyText(), "Loading…");
    r.panel->start();
    r.settle();
    EXPECT_TRUE(r.panel->loaded());
    EXPECT_EQ(r.panel->emptyText(), "Nothing has run yet.");
    r.panel->setSearch("zzz");
    r.settle();
    EXPECT_EQ(r.panel->emptyText(), "No run matches.");
    // A failed load leaves the list empty; the window reports it.
    r.h.client->fail("history", FakeFailure::Transport);
    // The failure hits the load that clearing the search starts. With no search left, the text is
    // the one for an empty history, not the one for a search without matches.
    r.panel->setSearch("");
    r.settle();
    EXPECT_EQ(r.panel->emptyText(), "Nothing has run yet.");
    EXPECT_EQ(r.window.reporter.reports.size(), 1u) << "the window reports the failed load";
}

TEST(HistoryPanelState, WaitsWhileASearchIsTypedAndSendsTheSwitchAsTheConnection) {
    PanelRig r;
    r.h.client->answerAlways("history", std::vector<HistoryEntry>{panelEntry(1, "select 1")});
    r.panel->start();
    r.h.drain();
    EXPECT_EQ(r.h.client->callCount("history"), 1u) << "no pause without a search";
    r.panel->setSearch("o");
    r.h.clock.advance(60ms);
    r.panel->setSearch("or");
    r.h.clock.advance(60ms);
    // By now 120 ms have passed since the first key but only 60 since the second. Another 60 ms
    // will be enough to send, so still sending nothing here shows that each key starts the pause
    // afresh.
    r.h.drain();
    EXPECT_EQ(r.h.client->callCount("history"), 1u) << "keys closer than the pause send nothing";
    r.h.clock.advance(60ms);
    r.h.drain();
    ASSERT_EQ(r.h.client->callCount("history"), 2u);
    EXPECT_EQ(r.h.client->calls("history").back().args[1], "or");
    // With the switch off the connection goes out as null; once it is on, the panel's own id is
    // sent instead.
    EXPECT_EQ(r.h.client->calls("history").back().args[0], nullptr);

    r.panel->setSearch("");
    r.h.drain();
    ASSERT_EQ(r.h.client->callCount("history"), 3u) << "clearing the search loads at once";
    r.panel->setOnlyThis(true);
    r.h.drain();
    ASSERT_EQ(r.h.client->callCount("history"), 4u) << "the switch without a search loads at once";
    EXPECT_EQ(r.h.client->calls("history").back().args[0], "pg");
}

TEST(HistoryPanelState, AnAnswerOvertakenByALaterLoadIsDropped) {
    PanelRig r;
    r.h.client->answer("history", std::vector<HistoryEntry>{panelEntry(1, "old")});
    r.h.client->answer("history", std::vector<HistoryEntry>{panelEntry(2, "new")});
    // The first load's answer is held back, so the second load, started by the switch, gets its
    // answer before it.
    r.h.client->deferNext("history");
    r.panel->start();
    r.h.drain();
    r.panel->setOnlyThis(true);
    r.h.drain();
    EXPECT_EQ(r.sqls(), std::vector<std::string>{"new"});
    // Only now does the older answer arrive. It must not replace the list, or the rows would no
    // longer match the switch.
    ASSERT_TRUE(r.h.client->release("history"));
    r.h.drain();
    EXPECT_EQ(r.sqls(), std::vector<std::string>{"new"});
}

TEST(HistoryPanelState, MovesWithinTheRowsAndALoadPutsTheSelectionBackOnTop) {
    PanelRig r;
    r.h.client->answerAlways("history", std::vector<HistoryEntry>{});
    r.panel->start();
    r.settle();
    EXPECT_FALSE(r.panel->move(1)) << "an empty list passes the key on";
    EXPECT_FALSE(r.panel->hasSelection());
    // With no row selected, neither choosing nor pinning may reach its callback.
    r.panel->chooseSelected(true);
    r.panel->pinSelected();
    EXPECT_TRUE(r.chosen.empty());
    EXPECT_TRUE(r.pinned.empty());

    r.h.client->answerAlways("history",
                             std::vector<HistoryEntry>{panelEntry(1, "a"), panelEntry(2, "b"), panelEntry(3, "c")});
    r.panel->setOnlyThis(true);
    r.settle();
    // Each step starts where the one before ended, from row 0: 0, 1, 2, 2, 1. A move past either
    // end stays put but still returns true, unlike a move in an empty list. The walk ends on b,
    // which the checks below rely on.
    const struct Case {
        int by;
        int expected;
    } cases[] = {{-1, 0}, {1, 1}, {1, 2}, {1, 2}, {-1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.by << " -> " << c.expected);
        EXPECT_TRUE(r.panel->move(c.by));
        EXPECT_EQ(r.panel->selected(), c.expected);
    }
    r.panel->chooseSelected(false);
    r.panel->chooseSelected(true);
    r.panel->pinSelected();
    EXPECT_EQ(r.chosen, (std::vector<std::pair<std::string, bool>>{{"b", false}, {"b", true}}));
    EXPECT_EQ(r.pinned, std::vector<std::string>{"b"});
    r.panel->setOnlyThis(false);
    r.settle();
    EXPECT_EQ(r.panel->selected(), 0);
}

TEST(HistoryPanelState, DeleteTakesTheRowOutEvenWhenTheBoxRefused) {
    // The selection keeps its index if a row is still there: taking out b at 1 selects c. Taking
    // out the last row at 2 leaves two rows, so the index drops to 1.
    const struct Case {
        const char* name;
        int select;
        bool fails;
        std::vector<std::string> left;
        int selected;
    } cases[] = {
        {"the last row", 2, false, {"a", "b"}, 1},
        {"a middle row, refused", 1, true, {"a", "c"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelRig r;
        r.h.client->answerAlways("history",
                                 std::vector<HistoryEntry>{panelEntry(1, "a"), panelEntry(2, "b"), panelEntry(3, "c")});
        r.panel->start();
        r.settle();
        r.panel->select(c.select);
        if (c.fails) r.h.client->fail("deleteHistoryEntry", FakeFailure::Transport);
        r.panel->deleteSelected();
        r.settle();
        EXPECT_EQ(r.sqls(), c.left);
        EXPECT_EQ(r.panel->selected(), c.selected);
        // A refused delete is reported once, yet the row stays out of the list.
        EXPECT_EQ(r.window.reporter.reports.size(), c.fails ? 1u : 0u);
    }
    PanelRig only;
    only.h.client->answerAlways("history", std::vector<HistoryEntry>{panelEntry(1, "a")});
    only.panel->start();
    only.settle();
    only.panel->deleteSelected();
    only.settle();
    EXPECT_TRUE(only.panel->entries().empty());
    // The index is 0 for an empty list as well, so only hasSelection tells whether there is a row
    // behind it.
    EXPECT_EQ(only.panel->selected(), 0);
    EXPECT_FALSE(only.panel->hasSelection());
}

TEST(HistoryPanelState, RowTexts) {
    // An error wins over a row count, so 5 rows with an error read Failed. A truncated count gets
    // a plus and the plural, even for a single row.
    const struct Case {
        std::optional<std::int64_t> rows;
        bool truncated;
        std::optional<std::string> error;
        const char* outcome;
    } cases[] = {
        {1, false, std::nullopt, "1 row"},  {1, true, std::nullopt, "1+ rows"},
        {0, false, std::nullopt, "0 rows"}, {12000, true, std::nullopt, "12,000+ rows"},
        {5, false, "boom", "Failed"},       {std::nullopt, false, std::nullopt, ""},
    };
    // outcomeText takes no locale, so the grouping in 12,000 comes from the default one. The
    // setting applies to the whole process and outlasts this test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        HistoryEntry e = panelEntry(1, "x");
        e.rowCount = c.rows;
        e.truncated = c.truncated;
        e.error = c.error;
        EXPECT_EQ(HistoryPanelState::outcomeText(e), c.outcome);
    }
    HistoryEntry e = panelEntry(1, "x");
    EXPECT_EQ(HistoryPanelState::runsText(e), "");
    e.runs = 2;
    EXPECT_EQ(HistoryPanelState::runsText(e), "×2");
    // The size used is one below the stored one, kept within 8 and 23: 9.5 gives 8.5, 5 is raised
    // to 8 and 40 is cut to 23. Zero, a negative size and NaN give 12.
    const std::pair<double, double> sizes[] = {{0, 12},    {-3, 12},   {5, 8},       {9, 8},
                                               {9.5, 8.5}, {10, 9},    {12.5, 11.5}, {13, 12},
                                               {24, 23},   {24.5, 23}, {40, 23},     {std::nan(""), 12}};
    for (const auto& [stored, used] : sizes) EXPECT_EQ(HistoryPanelState::fontSize(stored), used) << stored;
}

TEST(HistoryPanelState, AnEntryOfAnotherConnectionIsInsertedNotRun) {
    const struct Case {
        const char* name;
        std::string connection;
        bool run;
        bool sent;
        std::optional<QString> note;
    } cases[] = {
        {"insert", "pg", false, false, std::nullopt},
        {"run on the card's connection", "pg", true, true, std::nullopt},
        {"run from another connection", "live", true, false, QStringLiteral("Inserted, not run: it ran on Live.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card(DBAccess::ReadOnly, QString());
        card.client->answerAlways("query", queryRunning());
        HistoryEntry entry = panelEntry(1, "select $1", c.connection);
        entry.params = std::vector<std::optional<std::string>>{std::string("7")};
        // The connection id decides whether the statement runs; the display name passed last
        // appears only in the note.
        HistoryPanelState::applyChoice(*card.model, entry, c.run, "Live");
        card.drain();
        // The statement reaches the editor in all three cases, whether or not it is run.
        EXPECT_EQ(card.model->text().sql(), "select $1");
        EXPECT_EQ(card.model->copyNote().text(), c.note);
        // This must end the test on a mismatch, since front() below needs at least one query.
        ASSERT_EQ(card.client->callCount("query"), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(card.queries().front().params, entry.params);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
