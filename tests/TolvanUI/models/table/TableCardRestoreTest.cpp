#include "TolvanUI/models/table/TableCardRestore.h"

#include <gtest/gtest.h>

#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "tests/TolvanUI/models/table/TableCardFixture.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

DBConnection restoreConnection(const std::string& id, DBKind kind = DBKind::postgres()) {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.kind = std::move(kind);
    c.access = DBAccess::Direct;
    return c;
}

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

// A window of the shop whose connection "pg" is known to it.
struct RestoreWindow {
    WindowHarness h;
    std::unique_ptr<AppModel> model;
    RestoreWindow() {
        h.seedShop();
        model = h.makeWindow();
        h.open(*model);
        model->projectList().setAllConnections({restoreConnection("pg")});
        h.drain();
        h.client->clearCalls();
    }
    std::unique_ptr<TableCardModel> make(const CardBody& body) {
        std::unique_ptr<CardModel> built = model->makeCardModel(body);
        auto* table = dynamic_cast<TableCardModel*>(built.get());
        EXPECT_NE(table, nullptr);
        if (!table) return nullptr;
        built.release();
        return std::unique_ptr<TableCardModel>(table);
    }
    void loadSchema(const DBSchema& schema) {
        h.client->answer("schema", schema);
        h.run(model->connectionSchemas().ensureSchema("pg", true));
        h.client->clearCalls();
    }
};

TEST(TableCardRestore, AStoredCardComesBackAroundItsTableOrAPlaceholder) {
    const struct Case {
        const char* name;
        std::optional<bool> cachedWithOrders;  // none: no schema cached before the card is made
        std::optional<DBSchema> loadedLater;   // the schema the card's first load gets
        const char* connection;
        bool found;
        std::size_t schemaRequests;
    } cases[] = {
        {"the table is in the cached schema", true, std::nullopt, "pg", true, 0},
        {"the schema loads first", std::nullopt, restoreSchema(true), "pg", true, 1},
        {"the table is gone from the schema", false, std::nullopt, "pg", false, 0},
        {"the schema does not load", std::nullopt, std::nullopt, "pg", false, 1},
        {"the connection is gone", std::nullopt, std::nullopt, "gone", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreWindow w;
        if (c.cachedWithOrders) w.loadSchema(restoreSchema(*c.cachedWithOrders));
        if (c.loadedLater) w.h.client->answer("schema", *c.loadedLater);
        else w.h.client->fail("schema", tolvan::testing::FakeFailure::Busy);
        auto card = w.make(restoreBody(c.connection, SortKey{"id", true}));
        ASSERT_NE(card, nullptr);
        w.h.drain();
        EXPECT_EQ(w.h.client->callCount("schema"), c.schemaRequests);
        EXPECT_EQ(card->table(), c.found ? ordersTable() : TableCardRestore::placeholder("public", "orders"));
        EXPECT_EQ(card->loads().resolvesTable(), !c.found);
        EXPECT_EQ(card->filters(), std::vector<Filter>{Filter::equals("status", "new")});
        EXPECT_EQ(card->sort(), (SortKey{"id", true}));
        // One first-page load, with the stored sort and filters.
        const auto browses = w.h.client->calls("browse");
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
    EXPECT_EQ(TableCardRestore::make(note, *w.model, w.model->connectionSchemas()), nullptr);
    auto card = w.make(restoreBody("pg"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->sort(), std::nullopt);
    EXPECT_EQ(card->body(), restoreBody("pg"));
}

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
        if (c.schemaCached) w.loadSchema(restoreSchema(false));
        else w.h.client->fail("schema", tolvan::testing::FakeFailure::Busy);
        auto card = w.make(restoreBody("pg"));
        w.h.drain();
        ASSERT_TRUE(card->loads().resolvesTable());
        w.h.client->clearCalls();

        w.h.client->answer("schema", restoreSchema(true));
        w.h.run(card->loads().reload());
        const auto schemaCalls = w.h.client->calls("schema");
        ASSERT_EQ(schemaCalls.size(), c.forced ? 1u : 0u);
        if (c.forced) {
            EXPECT_EQ(card->table(), ordersTable());
            EXPECT_FALSE(card->loads().resolvesTable());
        } else {
            EXPECT_EQ(card->table(), TableCardRestore::placeholder("public", "orders"));
            EXPECT_TRUE(card->loads().resolvesTable());
        }
        EXPECT_EQ(w.h.client->callCount("browse"), 1u);
    }
}

TEST(TableCardRestore, AfterTheWindowIsGoneTheCardAnswersItsDefaults) {
    RestoreWindow w;
    w.model->projectList().setAllConnections({restoreConnection("pg", DBKind::sqlite())});
    w.h.client->fail("schema", tolvan::testing::FakeFailure::Busy);
    auto card = w.make(restoreBody("pg"));
    w.h.drain();
    EXPECT_EQ(card->access(), DBAccess::Direct);
    EXPECT_EQ(card->dialect(), SQLDialect::sqlite);
    w.model.reset();
    EXPECT_EQ(card->access(), DBAccess::ReadOnly);
    EXPECT_EQ(card->dialect(), SQLDialect::postgres);
    EXPECT_EQ(card->editor().title(), QStringLiteral("orders"));
    w.h.client->clearCalls();
    w.h.run(card->loads().reload());
    EXPECT_EQ(w.h.client->callCount("schema"), 0u);
    EXPECT_TRUE(card->loads().resolvesTable());
}

}  // namespace
}  // namespace tolvan::ui::testing
