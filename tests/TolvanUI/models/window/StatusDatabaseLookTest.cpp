/*
 * Checks the texts and actions that tell which database a checkout's .env points at. Builders make
 * saved connections, .env databases and checkouts, and the tables pass them to the short label,
 * the longer note, the test for compose host names and the popover's actions. A .env database
 * links to a saved connection by id, and its sameness with the main checkout's database is a
 * stored flag with three states: yes, no and unknown. Because the first matching rule decides a
 * label, several cases satisfy more than one rule on purpose.
 */
#include "TolvanUI/models/window/StatusDatabaseLook.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// The defaults describe the production server, so "prod" below needs no address while "dev" spells
// out its own.
DBConnection savedDatabase(std::string id, std::string name, DBEnvironment environment,
                           std::string host = "db.internal", std::int64_t port = 5432, std::string database = "shop") {
    DBConnection c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.environment = environment;
    c.host = std::move(host);
    c.port = port;
    c.database = std::move(database);
    return c;
}

// `connection` and `sameAsMain` default to nullopt, which means no saved match and sameness
// unknown. That is different from false: the note says "Not the main checkout's database." for
// false and leaves the sentence out for nullopt.
WorktreeDB envDatabase(std::string host, std::int64_t port, std::string database,
                       std::optional<std::string> connection = std::nullopt,
                       std::optional<bool> sameAsMain = std::nullopt, DBKind kind = DBKind::postgres()) {
    WorktreeDB db;
    db.host = std::move(host);
    db.port = port;
    db.database = std::move(database);
    db.kind = kind;
    db.connection = std::move(connection);
    db.sameAsMain = sameAsMain;
    return db;
}

// The main checkout's id is the bare repository id, and a linked one joins the repository and its
// own name with two hyphens, "shop--fix". `isMain` also changes which label rules can apply.
GitWorktree checkoutWith(std::optional<WorktreeDB> db, bool isMain = false) {
    GitWorktree w;
    w.id = isMain ? "shop" : "shop--fix";
    w.repo = "shop";
    w.name = isMain ? "shop" : "fix";
    w.isMain = isMain;
    w.db = std::move(db);
    return w;
}

// The ids "prod" and "dev" are what the cases put in a database's `connection`. An id absent from
// this list, such as "gone", has to behave like no saved connection.
const std::vector<DBConnection> kSaved{
    savedDatabase("prod", "Shop Live", DBEnvironment::Production),
    savedDatabase("dev", "Shop Dev", DBEnvironment::Local, "localhost", 5432, "shop_dev"),
};

// The rules in order: a production connection's name, "= main" for a linked checkout, any other
// saved connection's name, and last a text made from the address. In the first saved case both of
// the first two rules fit, and the name "Shop Live" has to win so that production stays visible.
TEST(StatusDatabaseLook, LabelTakesTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        GitWorktree worktree;
        std::optional<WorktreeDB> mainDb;
        std::optional<DatabaseLabel> expected;
    };
    // Holds the address that unsaved databases are compared with. "Shop" on port 5433 has this
    // name apart from case, so the label adds what differs, "Shop :5433". With the port equal too,
    // the host is added without brackets and in lower case: "[DB2]" gives "shop @db2". A different
    // name such as "orders" needs no addition.
    const WorktreeDB mainShop = envDatabase("localhost", 5432, "shop");
    const Case cases[] = {
        {"no .env database", checkoutWith(std::nullopt), mainShop, std::nullopt},
        {"saved production wins over same-as-main",
         checkoutWith(envDatabase("db.internal", 5432, "shop", "prod", true)), mainShop,
         DatabaseLabel{"Shop Live", true}},
        {"same as main", checkoutWith(envDatabase("localhost", 5432, "shop_dev", "dev", true)), mainShop,
         DatabaseLabel{"= main", false}},
        {"the main checkout never says = main",
         checkoutWith(envDatabase("localhost", 5432, "shop_dev", "dev", true), true), std::nullopt,
         DatabaseLabel{"Shop Dev", false}},
        {"saved, not production", checkoutWith(envDatabase("localhost", 5432, "shop_dev", "dev", false)), mainShop,
         DatabaseLabel{"Shop Dev", false}},
        {"a connection id no saved connection has", checkoutWith(envDatabase("localhost", 5432, "x", "gone")),
         std::nullopt, DatabaseLabel{"x", false}},
        {"main checkout, server address", checkoutWith(envDatabase("127.0.0.1", 5433, "shop"), true), std::nullopt,
         DatabaseLabel{"localhost:5433/shop", false}},
        {"main checkout, SQLite file name",
         checkoutWith(envDatabase("", 0, "/srv/shop/data/app.sqlite", std::nullopt, std::nullopt, DBKind::sqlite()),
                      true),
         std::nullopt, DatabaseLabel{"app.sqlite", false}},
        {"same name as main, other port", checkoutWith(envDatabase("localhost", 5433, "Shop")), mainShop,
         DatabaseLabel{"Shop :5433", false}},
        {"same name as main, same port, other host", checkoutWith(envDatabase("[DB2]", 5432, "shop")), mainShop,
         DatabaseLabel{"shop @db2", false}},
        {"other name than main", checkoutWith(envDatabase("localhost", 5433, "orders")), mainShop,
         DatabaseLabel{"orders", false}},
        {"main database unknown", checkoutWith(envDatabase("localhost", 5433, "shop")), std::nullopt,
         DatabaseLabel{"shop", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The true in an expected label goes with the production connection; the other labels
        // expect false.
        EXPECT_EQ(StatusDatabaseLook::label(c.worktree, kSaved, c.mainDb), c.expected);
    }
}

TEST(StatusDatabaseLook, NoteExplainsWhereTheEnvPoints) {
    struct Case {
        const char* what;
        GitWorktree worktree;
        QStringList expected;
    };
    const Case cases[] = {
        {"no .env database", checkoutWith(std::nullopt), {}},
        {"compose service without a saved match",
         checkoutWith(envDatabase("postgres", 5432, "shop", std::nullopt, false)),
         {"Its .env names postgres:5432/shop, a compose service this checkout has no compose file for."}},
        {"saved production connection, same as main",
         checkoutWith(envDatabase("db.internal", 5432, "shop", "prod", true)),
         {"Its .env points at db.internal:5432/shop.", "It is your connection Shop Live, production.",
          "The same database as the main checkout."}},
        {"saved local connection, not main's",
         checkoutWith(envDatabase("localhost", 5432, "shop_dev", "dev", false)),
         {"Its .env points at localhost:5432/shop_dev.", "It is your connection Shop Dev.",
          "Not the main checkout's database."}},
        {"another database on a saved server, sameness unknown",
         checkoutWith(envDatabase("127.0.0.1", 5432, "scratch")),
         {"Its .env points at localhost:5432/scratch.",
          "Not one of your connections: another database on the server of your connection Shop Dev."}},
        {"nothing saved on that server",
         checkoutWith(envDatabase("db.example.com", 6543, "x")),
         {"Its .env points at db.example.com:6543/x.", "Not one of your connections."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No main database is passed here, unlike for the label; what the note says about main
        // rests on the `sameAsMain` flag of the checkout's own database.
        EXPECT_EQ(StatusDatabaseLook::note(c.worktree, kSaved), c.expected);
    }
}

// A bare name has no dot and no colon, which rules out "db.internal" and "::1". Brackets and case
// are ignored before the comparison with localhost, and an empty host is not a name. The kind
// counts as well: "db" passes for a server database but not for SQLite.
TEST(StatusDatabaseLook, ComposeServiceHostsAreBareNamesOtherThanLocalhost) {
    struct Case {
        const char* host;
        DBKind kind;
        bool expected;
    };
    const Case cases[] = {
        {"db", DBKind::postgres(), true},
        {"postgres", DBKind::mysql(), true},
        {"LOCALHOST", DBKind::postgres(), false},
        {"[localhost]", DBKind::postgres(), false},
        {"db.internal", DBKind::postgres(), false},
        {"::1", DBKind::postgres(), false},
        {"", DBKind::postgres(), false},
        {"db", DBKind::sqlite(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(StatusDatabaseLook::looksLikeComposeService(envDatabase(c.host, 5432, "shop", {}, {}, c.kind)),
                  c.expected);
    }
}

TEST(StatusDatabaseLook, ThePopoverOffersOpenAndEditOrAddOrNothing) {
    using A = DatabaseAction;
    // A true first flag settles the answer, so these two calls differ only in the second flag and
    // expect the same actions. The second flag matters once the first is false: it then decides
    // between adding a connection and offering nothing.
    EXPECT_EQ(StatusDatabaseLook::actions(true, false), (std::vector<A>{A::OpenInTables, A::EditConnection}));
    EXPECT_EQ(StatusDatabaseLook::actions(true, true), (std::vector<A>{A::OpenInTables, A::EditConnection}));
    EXPECT_EQ(StatusDatabaseLook::actions(false, true), (std::vector<A>{A::AddConnection}));
    EXPECT_TRUE(StatusDatabaseLook::actions(false, false).empty());
    // The title and the tooltip use only the checkout's name, so they hold for a checkout whose
    // .env names no database.
    EXPECT_EQ(StatusDatabaseLook::title(checkoutWith(std::nullopt)), "fix's database");
    EXPECT_EQ(StatusDatabaseLook::toolTip(checkoutWith(std::nullopt)), "Which database fix's .env points at.");
}

}  // namespace
}  // namespace tolvan::ui
