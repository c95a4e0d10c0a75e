/*
 * A stored card body is turned back into a live table card, here against fakes for the window's
 * connections, schemas and client. The card finds its table in a cached schema or through a schema
 * load, and otherwise carries on around a placeholder that a reload tries to resolve again. In the
 * restore and reload cases it also sends a single browse, whether or not the table was found.
 * Tests fill the fakes before make() and call drain() before they look at the result.
 */
#include "TolvanUI/models/table/TableCardRestore.h"

#include <gtest/gtest.h>

#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "tests/TolvanUI/models/table/TableCardFixture.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/FakeSchemaReads.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"

namespace tolvan::ui::testing {
namespace {

// Access is Direct because a card without its window answers ReadOnly; with the same value on both
// sides the change could not be seen. The id doubles as the name.
DBConnection restoreConnection(const std::string& id, DBKind kind = DBKind::postgres()) {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.kind = std::move(kind);
    c.access = DBAccess::Direct;
    return c;
}

// The customers table is there in both cases, so "without orders" means a filled schema that lacks
// one table, not an empty schema.
DBSchema restoreSchema(bool withOrders) {
    DBSchema schema;
    DBTable other = ordersTable();
    other.name = "customers";
    schema.tables = {other};
    if (withOrders) schema.tables.push_back(ordersTable());
    return schema;
}

CardBody restoreBody(std::string connection, std::optional<SortKey> sort = std::nullopt) {
    CardBody body;
    body.value =
        CardBody::Table{std::move(connection), "public", "orders", {Filter::equals("status", "new")}, std::move(sort)};
    return body;
}

// A window's card lookup and schema reads, as fakes, whose connection "pg"
// is known; the card's pages come from a scripted box.
struct RestoreWindow {
    // Members are initialised in the order they are declared, and the card lookup is built from
    // client and clock, so these two have to stay above it.
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    std::unique_ptr<FakeCardLookup> cards =
        std::make_unique<FakeCardLookup>(TestClientExecutor::calls(client, clock), clock);
    std::unique_ptr<FakeSchemaReads> schemas = std::make_unique<FakeSchemaReads>();
    RestoreWindow() { schemas->connections = {restoreConnection("pg")}; }
    // Dereferences both fakes, so it must not be called after close(), which leaves the pointers
    // null.
    std::unique_ptr<TableCardModel> make(const CardBody& body) {
        return TableCardRestore::make(body, *cards, *schemas);
    }
    void drain() { ManualClock::drain(); }
    // The window is gone: its lookup (and workspace) and its schema reads.
    void close() {
        // Cards made earlier live on past this point, so whatever they ask of the window
        // afterwards has to cope with its absence.
        schemas.reset();
        cards.reset();
    }
};

TEST(TableCardRestore, AStoredCardComesBackAroundItsTableOrAPlaceholder) {
    const struct Case {
        const char* name;
        std::optional<bool> cachedWithOrders;  // none: no schema cached before the card is made
        std::optional<DBSchema> loadedLater;   // the schema the card's first load gets
        const char* connection;
        bool found;
        // Expected schema loads as connection id and forced flag: {"pg", false} is one load that
        // may be met from the cache.
        std::vector<FakeSchemaReads::Load> schemaLoads;
    } cases[] = {
        {"the table is in the cached schema", true, std::nullopt, "pg", true, {}},
        {"the schema loads first", std::nullopt, restoreSchema(true), "pg", true, {{"pg", false}}},
        {"the table is gone from the schema", false, std::nullopt, "pg", false, {}},
        {"the schema does not load", std::nullopt, std::nullopt, "pg", false, {{"pg", false}}},
        {"the connection is gone", std::nullopt, std::nullopt, "gone", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreWindow w;
        // What is put in schemas counts as cached when the card is made, while loadable is what a
        // later load can fetch. With neither set, the load brings nothing.
        if (c.cachedWithOrders) w.schemas->schemas["pg"] = restoreSchema(*c.cachedWithOrders);
        if (c.loadedLater) w.schemas->loadable["pg"] = *c.loadedLater;
        auto card = w.make(restoreBody(c.connection, SortKey{"id", true}));
        ASSERT_NE(card, nullptr);
        w.drain();
        // A cached schema is trusted even when orders is missing from it, and an unknown
        // connection is not asked for a schema at all.
        EXPECT_EQ(w.schemas->loads, c.schemaLoads);
        EXPECT_EQ(card->table(), c.found ? ordersTable() : TableCardRestore::placeholder("public", "orders"));
        // Stays true while the card sits on a placeholder, which is what makes a later reload look
        // for the table again.
        EXPECT_EQ(card->loads().resolvesTable(), !c.found);
        EXPECT_EQ(card->filters(), std::vector<Filter>{Filter::equals("status", "new")});
        EXPECT_EQ(card->sort(), (SortKey{"id", true}));
        // One first-page load, with the stored sort and filters.
        const auto browses = w.client->calls("browse");
        // Holds for the placeholder cases too: with the connection gone, the browse still goes out
        // under the id "gone".
        ASSERT_EQ(browses.size(), 1u);
        const auto sent = browses[0].args.at(1).get<BrowseRequest>();
        EXPECT_EQ(browses[0].args.at(0), c.connection);
        EXPECT_EQ(sent.table, "orders");
        EXPECT_EQ(sent.page, BrowsePosition::first());
        EXPECT_EQ(sent.sort, (SortKey{"id", true}));
        EXPECT_EQ(sent.filters, card->filters());
    }
}

TEST(TableCardRestore, OnlyTableBodiesBecomeTableCards) {
    RestoreWindow w;
    CardBody note;
    note.value = CardBody::Note{"x"};
    EXPECT_EQ(w.make(note), nullptr);
    auto card = w.make(restoreBody("pg"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->sort(), std::nullopt);
    // The card gives back the body it was made from, so storing it again loses neither the filter
    // nor the missing sort.
    EXPECT_EQ(card->body(), restoreBody("pg"));
}

// Both cases start from an unresolved table and differ in whether a schema is cached. If one is,
// the reload settles for it; if none is, the load is forced.
TEST(TableCardRestore, AReloadLooksAMissingTableUpAgain) {
    const struct Case {
        const char* name;
        bool schemaCached;
        bool forced;
    } cases[] = {
        {"a cached schema is looked in again without a new load", true, false},
        {"without a cached schema the load is forced", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreWindow w;
        if (c.schemaCached) w.schemas->schemas["pg"] = restoreSchema(false);
        auto card = w.make(restoreBody("pg"));
        w.drain();
        ASSERT_TRUE(card->loads().resolvesTable());
        // Drops what the first load recorded, so that the counts below belong to the reload alone.
        w.schemas->loads.clear();
        w.client->clearCalls();

        // A load that is not forced leaves a cached schema as it is.
        w.schemas->loadable["pg"] = restoreSchema(true);
        auto reloading = card->loads().reload();
        w.drain();
        // The cached case records a load as well, with false. It is met by the old schema without
        // orders, so the card keeps its placeholder although loadable now holds the table.
        EXPECT_EQ(w.schemas->loads, (std::vector<FakeSchemaReads::Load>{{"pg", c.forced}}));
        if (c.forced) {
            EXPECT_EQ(card->table(), ordersTable());
            EXPECT_FALSE(card->loads().resolvesTable());
        } else {
            EXPECT_EQ(card->table(), TableCardRestore::placeholder("public", "orders"));
            EXPECT_TRUE(card->loads().resolvesTable());
        }
        EXPECT_EQ(w.client->callCount("browse"), 1u);
    }
}

TEST(TableCardRestore, AfterTheWindowIsGoneTheCardAnswersItsDefaults) {
    RestoreWindow w;
    // SQLite, because the dialect without a window is postgres and a postgres connection would
    // hide the switch.
    w.schemas->connections = {restoreConnection("pg", DBKind::sqlite())};
    auto card = w.make(restoreBody("pg"));
    w.drain();
    EXPECT_EQ(card->access(), DBAccess::Direct);
    EXPECT_EQ(card->dialect(), SQLDialect::sqlite);
    w.close();
    EXPECT_EQ(card->access(), DBAccess::ReadOnly);
    EXPECT_EQ(card->dialect(), SQLDialect::postgres);
    EXPECT_EQ(card->editor().title(), QStringLiteral("orders"));
    w.client->clearCalls();
    // Both fakes are destroyed by now, so the reload has to run through without them. No schema
    // was ever supplied here, so the table was unresolved before and stays so.
    auto reloading = card->loads().reload();
    w.drain();
    EXPECT_TRUE(card->loads().resolvesTable());
}

}  // namespace
}  // namespace tolvan::ui::testing
