#include "TolvanUI/models/connections/ConnectionSchemas.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;
using tolvan::testing::FakeFailure;

DBConnection schemasConnection(const std::string& id) {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.database = id;
    c.user = "app";
    return c;
}

DBSchema schemasOf(const std::string& table, const std::vector<std::string>& columns) {
    DBTable t;
    t.schema = "public";
    t.name = table;
    for (const std::string& name : columns) t.columns.push_back(DBColumn{name, "text"});
    return DBSchema{{t}};
}

// The schemas of project "shop", holding `inProject` of the box's
// connections `all`; the box answers the list from `stored`.
struct SchemasWindow {
    explicit SchemasWindow(std::vector<std::string> inProject = {"a", "b"},
                           std::vector<std::string> all = {"a", "b", "c"}) {
        h.box->projects = {Project::make("shop", "Shop", {}, {}, inProject)};
        for (const std::string& id : all) stored.push_back(schemasConnection(id));
        h.client->respondAlways("connections", [this](const FakeCall&) { return stored; });
        h.run(areas.projectList().loadProjects());
    }
    ConnectionSchemas& schemas() { return areas.connectionSchemas(); }
    std::size_t schemaCalls() const { return h.client->callCount("schema"); }

    BoxHarness h;
    std::vector<DBConnection> stored;
    ProjectAreas areas{h};
};

TEST(ConnectionSchemas, LooksConnectionsUpAmongEveryProject) {
    SchemasWindow w({"a"});
    w.h.run(w.schemas().loadConnections());
    EXPECT_EQ(w.areas.projectList().connections().size(), 1u);
    ASSERT_TRUE(w.schemas().connection("c"));
    EXPECT_EQ(w.schemas().connection("c")->id, "c");
    EXPECT_FALSE(w.schemas().connection("zzz"));
}

TEST(ConnectionSchemas, LoadingTheListKeepsOrMovesTheSelectionAndLoadsItsSchema) {
    const struct Case {
        const char* name;
        std::vector<std::string> inProject;
        std::optional<std::string> selected;
        std::optional<std::string> after;
    } cases[] = {
        {"selection in the project stays", {"a", "b"}, "b", "b"},
        {"selection of another project moves to the first", {"a", "b"}, "c", "a"},
        {"no selection takes the first", {"b", "a"}, std::nullopt, "a"},  // the box's order
        {"a project without connections selects none", {}, "a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchemasWindow w(c.inProject);
        w.areas.projectList().setSelectedConnectionId(c.selected);
        w.h.drain();
        w.h.client->clearCalls();
        w.h.run(w.schemas().loadConnections());
        EXPECT_EQ(w.areas.projectList().selectedConnectionId(), c.after);
        const auto asked = w.h.client->calls("schema");
        if (c.after && c.after != c.selected) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].args[0], *c.after);
            EXPECT_EQ(asked[0].args[1], false);
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST(ConnectionSchemas, AFailedListGoesToTheBannerAndChangesNothing) {
    SchemasWindow w;
    w.h.run(w.schemas().loadConnections());
    w.h.client->fail("connections", FakeFailure::Transport);
    w.h.run(w.schemas().loadConnections());
    EXPECT_EQ(w.areas.projectList().allConnections().size(), 3u);
    ASSERT_TRUE(w.areas.banners().errorBanner());
    EXPECT_EQ(w.areas.banners().errorBanner()->sentence, "Cannot reach the box.");
}

TEST(ConnectionSchemas, TwoAsksWhileOneLoadRunsMakeOneRequest) {
    SchemasWindow w;
    w.h.client->answer("schema", schemasOf("orders", {"id"}));
    w.h.client->deferNext("schema");
    auto first = w.schemas().ensureSchema("a", false);
    auto second = w.schemas().ensureSchema("a", false);
    w.h.drain();
    EXPECT_TRUE(w.schemas().isLoadingSchema("a"));
    EXPECT_TRUE(w.schemas().hasSchemaLoad("a"));
    EXPECT_EQ(w.schemaCalls(), 1u);
    w.h.client->release("schema");
    w.h.run(std::move(first));
    w.h.run(std::move(second));
    EXPECT_EQ(w.schemaCalls(), 1u);
    ASSERT_NE(w.schemas().schema("a"), nullptr);
    EXPECT_FALSE(w.schemas().isLoadingSchema("a"));
    EXPECT_FALSE(w.schemas().hasSchemaLoad("a"));
    // Loaded: asking again without force sends nothing.
    w.h.run(w.schemas().ensureSchema("a", false));
    EXPECT_EQ(w.schemaCalls(), 1u);
}

TEST(ConnectionSchemas, AFailureHoldsUnforcedLoadsBackForThirtySeconds) {
    SchemasWindow w;
    w.h.client->failAlways("schema", APIError("connection_failed", "connection refused"));
    w.h.run(w.schemas().ensureSchema("a", false));
    EXPECT_EQ(w.schemaCalls(), 1u);
    ASSERT_TRUE(w.areas.banners().errorBanner());
    ASSERT_NE(w.schemas().schemaFailures().failure("a"), nullptr);
    w.areas.banners().dismissErrorBanner();

    w.h.clock.advance(std::chrono::seconds(10));
    w.h.run(w.schemas().ensureSchema("a", false));
    EXPECT_EQ(w.schemaCalls(), 1u);
    EXPECT_FALSE(w.areas.banners().errorBanner());

    w.h.clock.advance(std::chrono::seconds(20));
    w.h.run(w.schemas().ensureSchema("a", false));
    EXPECT_EQ(w.schemaCalls(), 2u);
    // The same sentence again, not asked for: no second banner.
    EXPECT_FALSE(w.areas.banners().errorBanner());
}

TEST(ConnectionSchemas, AForcedAskJoinsTheRunningLoadAndShowsItsFailure) {
    SchemasWindow w;
    w.h.client->failAlways("schema", APIError("connection_failed", "connection refused"));
    w.h.run(w.schemas().ensureSchema("a", false));
    w.areas.banners().dismissErrorBanner();
    w.h.clock.advance(std::chrono::seconds(30));

    w.h.client->deferNext("schema");
    auto background = w.schemas().ensureSchema("a", false);
    w.h.drain();
    auto forced = w.schemas().ensureSchema("a", true);
    w.h.drain();
    EXPECT_EQ(w.schemaCalls(), 2u);
    EXPECT_EQ(w.schemas().schemaAsked().count("a"), 1u);
    w.h.client->release("schema");
    w.h.run(std::move(background));
    w.h.run(std::move(forced));
    EXPECT_EQ(w.schemaCalls(), 2u);
    EXPECT_TRUE(w.areas.banners().errorBanner());  // the same sentence, but asked for
    EXPECT_TRUE(w.schemas().schemaAsked().empty());
}

TEST(ConnectionSchemas, AFailedForcedReloadKeepsTheSchemaLoadedBefore) {
    SchemasWindow w;
    w.h.client->answer("schema", schemasOf("orders", {"id"}));
    w.h.run(w.schemas().ensureSchema("a", false));
    w.h.client->fail("schema", FakeFailure::Transport);
    w.h.run(w.schemas().ensureSchema("a", true));
    const auto asked = w.h.client->calls("schema");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].args[1], true);  // refresh
    ASSERT_NE(w.schemas().schema("a"), nullptr);
    EXPECT_EQ(w.schemas().schema("a")->tables.front().name, "orders");
    EXPECT_TRUE(w.areas.banners().errorBanner());
}

TEST(ConnectionSchemas, IdentifierKindsComeFromTheLoadedSchemaTablesWinning) {
    SchemasWindow w;
    EXPECT_TRUE(w.schemas().schemaIdentifiers("a")->empty());
    DBSchema schema = schemasOf("orders", {"id", "Customer"});
    DBTable customer;
    customer.name = "customer";
    customer.columns = {DBColumn{"name", "text"}};
    schema.tables.push_back(customer);
    w.h.client->answer("schema", schema);
    w.h.run(w.schemas().ensureSchema("a", false));
    const auto kinds = w.schemas().schemaIdentifiers("a");
    const struct Case {
        const char* name;
        SyntaxToken::Kind kind;
    } cases[] = {
        {"orders", SyntaxToken::Kind::Type},
        {"customer", SyntaxToken::Kind::Type},  // also a column of orders
        {"id", SyntaxToken::Kind::Attribute},
        {"name", SyntaxToken::Kind::Attribute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kinds->contains(c.name));
        EXPECT_EQ(kinds->at(c.name), c.kind);
    }
    EXPECT_EQ(kinds->size(), 4u);
    EXPECT_EQ(w.schemas().schemaIdentifiers("a"), kinds);  // kept
}

TEST(ConnectionSchemas, SavingDropsEveryConnectionsIdentifierKinds) {
    SchemasWindow w;
    w.h.client->answerAlways("schema", schemasOf("orders", {"id"}));
    w.h.run(w.schemas().ensureSchema("a", false));
    w.h.run(w.schemas().ensureSchema("b", false));
    const auto a = w.schemas().schemaIdentifiers("a");
    const auto b = w.schemas().schemaIdentifiers("b");
    w.h.client->respondAlways(
        "saveConnection", [](const FakeCall& call) { return call.args.at(0).at("connection").get<DBConnection>(); });
    SaveConnection request;
    request.connection = schemasConnection("a");
    EXPECT_FALSE(w.h.run(w.schemas().saveConnection(request, false, std::nullopt)));
    EXPECT_NE(w.schemas().schemaIdentifiers("b"), b);  // rebuilt, not only a's
    EXPECT_NE(w.schemas().schemaIdentifiers("a"), a);
    EXPECT_EQ(w.areas.projectList().selectedConnectionId(), "a");
    // The saved connection's schema was read again, with refresh.
    const auto asked = w.h.client->calls("schema");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].args[0], "a");
}

TEST(ConnectionSchemas, ANewConnectionJoinsTheProjectAndIsSelected) {
    SchemasWindow w({}, {"old"});
    w.h.client->respondAlways("saveConnection", [&w](const FakeCall& call) {
        DBConnection saved = call.args.at(0).at("connection").get<DBConnection>();
        w.stored.push_back(saved);
        return saved;
    });
    SaveConnection request;
    request.connection = schemasConnection("fresh");
    request.password = "secret";
    const auto failure = w.h.run(w.schemas().saveConnection(request, true, std::nullopt));
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(w.areas.projectList().allConnections(), w.stored);
    EXPECT_EQ(w.h.box->projects.front().connections, std::vector<std::string>{"fresh"});
    EXPECT_EQ(w.areas.projectList().selectedConnectionId(), "fresh");
    EXPECT_EQ(w.h.client->calls("saveConnection").front().args[0].at("password"), "secret");
}

TEST(ConnectionSchemas, ARefusedSaveChangesNothing) {
    SchemasWindow w(std::vector<std::string>{});
    w.h.client->fail("saveConnection", APIError("invalid", "connection id must be a slug like falcon-local"));
    SaveConnection request;
    request.connection = schemasConnection("fresh");
    const auto failure = w.h.run(w.schemas().saveConnection(request, true, std::nullopt));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->sentence(), "Connection id must be a slug like falcon-local.");
    EXPECT_EQ(w.h.client->callCount("connections"), 0u);
    EXPECT_TRUE(w.h.box->projects.front().connections.empty());
    EXPECT_EQ(w.areas.projectList().selectedConnectionId(), std::nullopt);
    EXPECT_FALSE(w.areas.banners().errorBanner());
}

TEST(ConnectionSchemas, DeletingTheSelectedConnectionSelectsTheFirstRemaining) {
    SchemasWindow w({"a", "b", "c"});
    w.h.run(w.schemas().loadConnections());
    w.areas.projectList().setSelectedConnectionId(std::string("b"));
    w.h.drain();
    ASSERT_NE(w.schemas().schema("b"), nullptr);
    w.h.client->respondAlways("deleteConnection", [&w](const FakeCall& call) {
        const std::string id = call.args.at(0).get<std::string>();
        std::erase_if(w.stored, [&](const DBConnection& c) { return c.id == id; });
        for (Project& p : w.h.box->projects) std::erase(p.connections, id);
        return ClientCalls::Done{};
    });
    w.h.run(w.schemas().deleteConnection("b"));
    EXPECT_EQ(w.areas.projectList().selectedConnectionId(), "a");
    EXPECT_EQ(w.schemas().schema("b"), nullptr);
    EXPECT_EQ(w.areas.projectList().allConnections().size(), 2u);

    w.h.client->fail("deleteConnection", FakeFailure::NotFound);
    w.h.run(w.schemas().deleteConnection("a"));
    EXPECT_EQ(w.areas.projectList().selectedConnectionId(), "a");
    EXPECT_TRUE(w.areas.banners().errorBanner());
}

}  // namespace
}  // namespace tolvan::ui::testing
