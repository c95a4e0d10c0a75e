/*
 * Drives the SQL library against a scripted client: loading and deleting history, listing and
 * saving snippets, remembering parameter values, building palette items and opening query cards. A
 * test queues answers or failures by call name, runs the library's task to its end, then looks at
 * the library's lists, the banners and the calls the client received. Deferred answers are held
 * until released, which lets a test choose the order in which overlapping requests finish. Time
 * moves only when a test advances the clock, so the pauses between reloads can be checked at their
 * exact limits.
 */
#include "TolvanUI/models/history/SQLLibrary.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/RunsStatement.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;
using namespace std::chrono_literals;

// The id lands in the last byte, so id 1 prints as 00000000-0000-0000-0000-000000000001. Two calls
// with the same arguments give equal entries, and the tests rely on that when they rebuild an
// expected list instead of keeping the first one.
HistoryEntry libraryEntry(std::uint8_t id, const std::string& connection, const std::string& sql) {
    HistoryEntry e;
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = id;
    e.id = Uuid{bytes};
    e.connection = connection;
    e.sql = sql;
    return e;
}

// The id doubles as the name, so a listed snippet can be compared with a freshly made one.
Snippet librarySnippet(const std::string& id) { return Snippet{id, id, std::nullopt, "select 1"}; }

// The library as the window makes it: reporting through the banners and
// reading the connections' schemas, opening through fake openers whose
// query cards are real ones wired to those schemas.
struct LibraryWindow {
    LibraryWindow() {
        DBConnection local;
        local.id = "pg";
        local.name = "Shop DB";
        // Copied after local is filled in, so the two differ only in id, name and environment.
        DBConnection prod = local;
        prod.id = "live";
        prod.name = "Live";
        prod.environment = DBEnvironment::Production;
        areas.projectList().setAllConnections({local, prod});
        // The factory captures this and reads the members on each call, so a window must stay
        // where it was built. A body that is not SQL gets a null model from it.
        cards.fakeOpeners.models = [this](const CardBody& body) -> std::unique_ptr<CardModel> {
            const auto* sql = body.as<CardBody::Sql>();
            if (!sql) return nullptr;
            auto model = std::make_unique<QueryCardModel>(areas.calls(), h.clock, sql->connection,
                                                          QString::fromStdString(sql->query));
            // Access, dialect, kind and schema are all looked up through the same schemas object
            // that the library is given, so a card and the library cannot disagree about a
            // connection.
            const SchemaReads& schemas = areas.connectionSchemas();
            model->connection().setAccessOf(schemas.accessOf());
            model->connection().setDialectOf(schemas.dialectOf());
            model->connection().setKindOf(schemas.kindOf());
            model->connection().setSchemaOf(schemas.schemaOf());
            return model;
        };
    }
    SQLLibrary& library() { return sqlLibrary; }
    Workspace& workspace() { return cards.workspace(); }

    // The order of these members matters: each one is built from those above it and destroyed
    // before them. Moving the library up would hand it references to members that do not exist
    // yet.
    BoxHarness h;
    ProjectAreas areas{h};
    FakeCardLookup cards{areas.calls(), h.clock};
    SQLLibrary sqlLibrary{areas.reporter(), cards, areas.connectionSchemas(), areas.calls(), h.clock};
};

TEST(SQLLibrary, OnlyAnUnfilteredLoadReplacesTheHistoryAndTheSearchGoesAsTyped) {
    const struct Case {
        const char* name;
        std::string search;
        std::optional<std::string> connection;
        // JSON null stands for no search: an empty string is not sent as "".
        nlohmann::json sentSearch;
        bool replaces;
    } cases[] = {
        {"no search, no connection", "", std::nullopt, nullptr, true},
        {"a search, untrimmed", "  Orders ", std::nullopt, "  Orders ", false},
        {"one connection", "", "pg", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWindow w;
        w.h.client->answer("history", std::vector<HistoryEntry>{libraryEntry(1, "pg", "select 1")});
        // Fills the history with entry 1 first, so the check below can tell a replaced list from
        // one left alone.
        w.h.run(w.library().loadHistory("", std::nullopt));
        const std::vector<HistoryEntry> fresh = {libraryEntry(2, "pg", "select 2")};
        w.h.client->answer("history", fresh);
        const auto answered = w.h.run(w.library().loadHistory(c.search, c.connection));
        EXPECT_EQ(answered, fresh);
        // A filtered load hands its entries to the caller, but the shared list stays on entry 1.
        // Otherwise a search would shrink what the rest of the window shows.
        EXPECT_EQ(w.library().history(), c.replaces ? fresh : std::vector{libraryEntry(1, "pg", "select 1")});
        const auto sent = w.h.client->calls("history").back().args;
        // Arguments go by position: connection, search, then 200, which is the same with and
        // without a filter.
        EXPECT_EQ(sent[0], c.connection ? nlohmann::json(*c.connection) : nlohmann::json(nullptr));
        EXPECT_EQ(sent[1], c.sentSearch);
        EXPECT_EQ(sent[2], 200);
    }
}

TEST(SQLLibrary, ALateAnswerOfAnOlderLoadNeverReplacesANewerOne) {
    LibraryWindow w;
    const std::vector<HistoryEntry> older = {libraryEntry(1, "pg", "old")};
    const std::vector<HistoryEntry> newer = {libraryEntry(2, "pg", "new")};
    w.h.client->answer("history", older);
    w.h.client->answer("history", newer);
    // Holds back the answer to the next call alone, so the first load hangs while the second one
    // runs to its end.
    w.h.client->deferNext("history");
    auto first = w.library().loadHistory("", std::nullopt);
    auto second = w.library().loadHistory("", std::nullopt);
    w.h.run(std::move(second));
    EXPECT_EQ(w.library().history(), newer);
    // The first load's answer comes last and is older: it is handed to its
    // caller but never shown.
    ASSERT_TRUE(w.h.client->release("history"));
    EXPECT_EQ(w.h.run(std::move(first)), older);
    EXPECT_EQ(w.library().history(), newer);

    // In order, the newer answer is shown last as well.
    w.h.client->answer("history", older);
    w.h.client->answer("history", newer);
    // Now both answers are held, and each release lets the oldest waiting one go. The older list
    // may therefore show for a while, because nothing newer has arrived yet.
    w.h.client->deferNext("history", 2);
    auto third = w.library().loadHistory("", std::nullopt);
    auto fourth = w.library().loadHistory("", std::nullopt);
    w.h.client->release("history");
    w.h.run(std::move(third));
    EXPECT_EQ(w.library().history(), older);
    w.h.client->release("history");
    w.h.run(std::move(fourth));
    EXPECT_EQ(w.library().history(), newer);
}

TEST(SQLLibrary, AFailedLoadIsReportedAndKeepsTheHistory) {
    LibraryWindow w;
    const std::vector<HistoryEntry> kept = {libraryEntry(1, "pg", "select 1")};
    w.h.client->answer("history", kept);
    w.h.run(w.library().loadHistory("", std::nullopt));
    w.h.client->fail("history", FakeFailure::Transport);
    // The caller gets an empty list from a failed load, the same as from a load that found
    // nothing. The banner is what tells the two apart.
    EXPECT_TRUE(w.h.run(w.library().loadHistory("", std::nullopt)).empty());
    EXPECT_EQ(w.library().history(), kept);
    ASSERT_TRUE(w.areas.banners().errorBanner());
    EXPECT_EQ(w.areas.banners().errorBanner()->sentence, "Cannot reach the box.");
}

TEST(SQLLibrary, DeletingAnEntryTakesEveryCopyOutOnlyWhenTheBoxDid) {
    LibraryWindow w;
    const auto a = libraryEntry(1, "pg", "a");
    const auto b = libraryEntry(2, "pg", "b");
    // Entry a is listed twice, so taking out just the first match would leave three entries
    // instead of the two expected at the end.
    w.h.client->answer("history", std::vector{a, b, a, libraryEntry(3, "pg", "c")});
    w.h.run(w.library().loadHistory("", std::nullopt));
    // A scripted failure is used up by one call: this delete is refused, and the same delete
    // further down goes through.
    w.h.client->fail("deleteHistoryEntry", FakeFailure::NotFound);
    w.h.run(w.library().deleteHistoryEntry(a.id));
    // The list changes after the box has answered, not before, so a refusal needs no undoing and
    // all four entries are still there.
    EXPECT_EQ(w.library().history().size(), 4u);
    EXPECT_TRUE(w.areas.banners().errorBanner());
    w.h.run(w.library().deleteHistoryEntry(a.id));
    EXPECT_EQ(w.library().history(), (std::vector{b, libraryEntry(3, "pg", "c")}));
}

TEST(SQLLibrary, SavingASnippetListsAgainAndSaysSoOnlyWhenStored) {
    const struct Case {
        const char* name;
        bool saveFails;
        bool listFails;
        bool answer;
        // The saved notice and the error are separate. A save that is stored but cannot be listed
        // again shows both, and still answers true because the snippet is on the box.
        bool banner;
        std::size_t listed;
        bool errorShown;
    } cases[] = {
        {"stored and listed", false, false, true, true, 1, false},
        {"refused", true, false, false, false, 0, true},
        {"stored, listing failed", false, true, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWindow w;
        if (c.saveFails) w.h.client->fail("saveSnippet", APIError("invalid", "The snippet id is not a slug."));
        if (c.listFails) w.h.client->fail("snippets", FakeFailure::Transport);
        else w.h.client->answer("snippets", std::vector{librarySnippet("orders")});
        const Snippet draft{"orders", "Orders", std::nullopt, "select * from orders"};
        EXPECT_EQ(w.h.run(w.library().saveSnippet(draft)), c.answer);
        // A refused save does not ask for the list, as nothing on the box has changed.
        EXPECT_EQ(w.h.client->callCount("snippets"), c.saveFails ? 0u : 1u);
        EXPECT_EQ(w.library().snippets().size(), c.listed);
        // The notice uses the snippet's name, Orders, and not its id, orders.
        EXPECT_EQ(w.areas.banners().banner(),
                  c.banner ? std::optional(QStringLiteral("Saved the snippet Orders.")) : std::nullopt);
        EXPECT_EQ(w.areas.banners().errorBanner().has_value(), c.errorShown);
    }
}

TEST(SQLLibrary, DeletingASnippetListsAgainOnlyAfterTheBoxDeletedIt) {
    LibraryWindow w;
    w.h.client->fail("deleteSnippet", FakeFailure::NotFound);
    w.h.run(w.library().deleteSnippet("orders"));
    // After a refusal the list is not asked for, and the error banner is the only thing the user
    // sees.
    EXPECT_EQ(w.h.client->callCount("snippets"), 0u);
    EXPECT_TRUE(w.areas.banners().errorBanner());
    w.h.client->answer("snippets", std::vector{librarySnippet("other")});
    w.h.run(w.library().deleteSnippet("orders"));
    // The new list comes from the box's answer rather than from removing the entry locally, which
    // is why a snippet unknown until now turns up in it.
    EXPECT_EQ(w.library().snippets(), std::vector{librarySnippet("other")});
}

TEST(SQLLibrary, TheSnippetMenuAsksOnceAtATimeAndAnEmptyListCountsAsLoaded) {
    LibraryWindow w;
    w.h.client->answer("snippets", std::vector<Snippet>{});
    w.h.client->deferNext("snippets");
    auto first = w.library().ensureSnippets();
    // The second call finds a request under way and waits for it instead of sending its own. Both
    // tasks end after the single release below.
    auto second = w.library().ensureSnippets();
    w.h.drain();
    EXPECT_TRUE(w.library().isLoadingSnippets());
    EXPECT_EQ(w.h.client->callCount("snippets"), 1u);
    w.h.client->release("snippets");
    w.h.run(std::move(first));
    w.h.run(std::move(second));
    EXPECT_TRUE(w.library().snippetsLoaded());
    EXPECT_TRUE(w.library().snippets().empty());
    // Whether to ask again depends on a loaded flag and not on the list's size; otherwise a user
    // without snippets would cause a request each time the menu opens.
    w.h.run(w.library().ensureSnippets());
    EXPECT_EQ(w.h.client->callCount("snippets"), 1u);
}

TEST(SQLLibrary, AFailedSnippetListKeepsTheMenuQuietFor30Seconds) {
    LibraryWindow w;
    w.h.client->fail("snippets", FakeFailure::Transport);
    w.h.run(w.library().ensureSnippets());
    ASSERT_TRUE(w.areas.banners().errorBanner());
    EXPECT_FALSE(w.library().snippetsLoaded());
    // Cleared so that the check after 29 seconds can prove that the quiet call neither asks nor
    // reports again.
    w.areas.banners().dismissErrorBanner();
    w.h.clock.advance(29s);
    w.h.run(w.library().ensureSnippets());
    EXPECT_EQ(w.h.client->callCount("snippets"), 1u);
    EXPECT_FALSE(w.areas.banners().errorBanner());
    // 29 s + 1 s makes exactly 30 s, and that is enough: the limit itself already allows a new
    // request.
    w.h.clock.advance(1s);
    w.h.client->answer("snippets", std::vector{librarySnippet("orders")});
    w.h.run(w.library().ensureSnippets());
    EXPECT_EQ(w.h.client->callCount("snippets"), 2u);
    EXPECT_EQ(w.library().snippets(), std::vector{librarySnippet("orders")});
}

// A name that leaves nothing for a slug falls back to "snippet". If the slug is taken, numbers are
// tried from 2 upwards and the first free one wins: with x and x-3 loaded the answer is x-2. The
// cut to 60 characters comes before the number is added, so 61 letters with their first 60 taken
// give an id of 62 characters.
TEST(SQLLibrary, ANewSnippetIdIsItsSlugNumberedPastTheLoadedOnes) {
    const std::string sixtyOne(61, 'a');
    const struct Case {
        const char* name;
        std::string snippetName;
        std::vector<std::string> loaded;
        std::string id;
    } cases[] = {
        {"plain", "Orders of a Customer", {}, "orders-of-a-customer"},
        {"never loaded", "snippet", {}, "snippet"},
        {"punctuation only", "?!…", {"snippet", "snippet-2"}, "snippet-3"},
        {"non-ASCII letters only", "Åäö", {"snippet"}, "snippet-2"},
        {"cut to 60 before the number", sixtyOne, {std::string(60, 'a')}, std::string(60, 'a') + "-2"},
        {"a gap is not filled from the base", "x", {"x", "x-3"}, "x-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWindow w;
        std::vector<Snippet> loaded;
        for (const std::string& id : c.loaded) loaded.push_back(librarySnippet(id));
        w.h.client->answer("snippets", loaded);
        // The ids to avoid come from the loaded list, so it has to be loaded before an id is asked
        // for.
        w.h.run(w.library().ensureSnippets());
        EXPECT_EQ(w.library().uniqueSnippetID(c.snippetName), c.id);
    }
}

TEST(SQLLibrary, RememberedValuesMergeAndAreHandedOutOnlyForTheNamesAsked) {
    LibraryWindow w;
    w.library().rememberValues({{"id", "7"}, {"status", "open"}});
    w.library().rememberValues({{"id", ""}, {"day", "monday"}});
    // The later call wins for a name both calls give, even with an empty value: id goes from "7"
    // to "". Names it does not mention, such as status, keep what they had.
    EXPECT_EQ(w.library().values(), (SQLLibrary::Values{{"day", "monday"}, {"id", ""}, {"status", "open"}}));
    // An empty value counts as remembered and is handed out. limit was never remembered, so it is
    // missing from the answer rather than empty.
    EXPECT_EQ(w.library().valuesFor({"id", "limit"}), (SQLLibrary::Values{{"id", ""}}));
}

TEST(SQLLibrary, ThePaletteReloadsAtMostOnceEvery5Seconds) {
    const struct Case {
        const char* name;
        std::chrono::milliseconds gap;
        std::size_t loads;
    } cases[] = {{"3 s apart", 3s, 1}, {"exactly 5 s apart", 5s, 1}, {"6 s apart", 6s, 2}};
    // The pause has to be exceeded, not just reached: a gap of exactly 5 s still gives one load,
    // and 6 s gives two. The snippet list differs here, as it asks again at exactly 30 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWindow w;
        // The call answers at once with what is already there and starts a load on the side, so
        // the first answer is empty.
        EXPECT_TRUE(w.library().historyPaletteItems().empty());
        w.h.drain();
        w.h.clock.advance(c.gap);
        w.library().historyPaletteItems();
        w.h.drain();
        EXPECT_EQ(w.h.client->callCount("history"), c.loads);
    }
}

TEST(SQLLibrary, PaletteItemsNameTheConnectionAndOpenTheSQLOnlyOnAKnownOne) {
    LibraryWindow w;
    // The title should be the first line that is not blank, trimmed. The blank start, the spaces
    // and the second line are there to show that the opened card still gets the whole text
    // unchanged.
    auto known = libraryEntry(1, "live", "\n  select count(*) from orders  \nwhere x");
    // Zero is a real count and reads "0 rows"; only a missing count leaves the part out.
    known.rowCount = 0;
    auto gone = libraryEntry(2, "deleted-db", "select 1");
    gone.error = "relation does not exist";
    const auto wallMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(w.h.clock.wallNow().time_since_epoch()).count();
    known.startedAt = Timestamp::fromMillis(wallMillis - 3 * 3600 * 1000);
    gone.startedAt = Timestamp::fromMillis(wallMillis);
    w.h.client->answer("history", std::vector{known, gone});
    // This call only starts the load. Its entries show up in the next call, once the drain has let
    // the answer in.
    w.library().historyPaletteItems();
    w.h.drain();
    const auto items = w.library().historyPaletteItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, QStringLiteral("h.00000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(items[0].title, QStringLiteral("select count(*) from orders"));
    EXPECT_EQ(items[0].subtitle, QStringLiteral("Live \u00B7 3 hours ago \u00B7 0 rows"));
    EXPECT_EQ(items[0].color.light, QStringLiteral("#E5484D"));
    EXPECT_EQ(items[1].subtitle, QStringLiteral("deleted-db \u00B7 now \u00B7 Failed"));
    EXPECT_EQ(items[1].color.dark, QStringLiteral("#A98BFF"));

    const std::size_t before = w.workspace().cards().size();
    // Nothing can be opened for a connection that is not in the list, so running this item leaves
    // the number of cards as it was.
    items[1].run();
    EXPECT_EQ(w.workspace().cards().size(), before);
    items[0].run();
    ASSERT_EQ(w.workspace().cards().size(), before + 1);
    const CardBody body = w.workspace().cards().back()->model().body();
    ASSERT_TRUE(body.as<CardBody::Sql>());
    EXPECT_EQ(body.as<CardBody::Sql>()->connection, "live");
    EXPECT_EQ(body.as<CardBody::Sql>()->query, known.sql);
}

TEST(SQLLibrary, DistinctValuesOpenRightAfterTheTableCardAndRun) {
    LibraryWindow w;
    DBTable items;
    items.schema = "sales";
    items.name = "Order Items";
    // The notes before and after the table card make the position count: a card simply put at the
    // end would land behind "after" and fail the check.
    w.cards.openers().openNoteCard("first");
    const auto tableCard = std::make_shared<WorkspaceCard>(
        Uuid::random(),
        std::make_unique<TableCardModel>(w.areas.calls(), w.h.clock, "pg", items,
                                         std::vector<Filter>{Filter::equals("state", "o'pen")}),
        std::nullopt, Timestamp(), false, std::nullopt);
    w.workspace().insert(tableCard);
    w.cards.openers().openNoteCard("after");  // opened after the table card, not from it
    const auto* table = dynamic_cast<const TableCardModel*>(&tableCard->model());
    ASSERT_TRUE(table);

    w.library().openDistinctValues({table->connectionId(), table->table(), table->filters()}, "Email", *tableCard);
    w.h.drain();
    const auto& cards = w.workspace().cards();
    // Card numbers start at 1 and indexes at 0, so the table card's number is the index of the
    // card right after it: for card number 2, cards[2] is the third card.
    const auto at = *w.workspace().number(tableCard->id());
    ASSERT_GT(cards.size(), std::size_t(at));
    const auto& opened = cards[std::size_t(at)];
    EXPECT_EQ(w.workspace().focusedId(), opened->id());
    ASSERT_TRUE(opened->origin());
    EXPECT_EQ(opened->origin()->card, tableCard->id());
    EXPECT_EQ(opened->origin()->label, "Distinct Order Items.Email");
    const CardBody body = opened->model().body();
    ASSERT_TRUE(body.as<CardBody::Sql>());
    EXPECT_EQ(body.as<CardBody::Sql>()->connection, "pg");
    EXPECT_EQ(body.as<CardBody::Sql>()->query,
              "select \"Email\", count(*)\nfrom sales.\"Order Items\"\nwhere \"state\" = 'o''pen'\n"
              "group by 1\norder by 2 desc\nlimit 100");
    // The query card runs its statement at once, as the run key would.
    EXPECT_NE(dynamic_cast<QueryCardModel*>(&opened->model()), nullptr);
    // One query call reached the client, so the statement ran without a key being pressed and did
    // not run twice.
    EXPECT_EQ(w.h.client->callCount("query"), 1u);
}

TEST(SQLLibrary, ADerivedCardWithoutRunRecordsNothingAndRunsNothing) {
    LibraryWindow w;
    // The last argument turns the run off. The card is still put into the workspace, at the end
    // here because nothing else is open.
    const auto card = w.library().openDerivedQueryCard("pg", "select 1", std::nullopt, false);
    EXPECT_EQ(w.workspace().cards().back(), card);
    // Made, not opened, by the openers (which records no recent item) and
    // told of no run.
    EXPECT_EQ(w.cards.fakeOpeners.made.size(), 1u);
    EXPECT_TRUE(w.cards.fakeOpeners.opened.empty());
    EXPECT_TRUE(w.cards.fakeOpeners.ran.empty());
    EXPECT_NE(dynamic_cast<QueryCardModel*>(&card->model()), nullptr);
    EXPECT_EQ(w.h.client->callCount("query"), 0u);
}

}  // namespace
}  // namespace tolvan::ui::testing
