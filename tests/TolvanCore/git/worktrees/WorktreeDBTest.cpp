/*
 * Covers the record that says which database a worktree uses: its JSON form, how it is made from a
 * found connection, its short address, the connection built back from it, and the test for two
 * records meaning the same database. The central path is `match`, which takes a connection and an
 * optional compose project and replaces a service's inner host and port by the published ones. Two
 * small builders supply the connections and services for that table.
 */
#include "TolvanCore/git/worktrees/WorktreeDB.h"

#include <gtest/gtest.h>

#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The database text doubles as the connection name, and the id is the same for each connection
// built here, so rows differ only in kind, host, port and database.
DBConnection found(DBKind kind, const char* host, std::int64_t port, const char* database = "app") {
    DBConnection c;
    c.id = "env";
    c.name = database;
    c.kind = kind;
    c.host = host;
    c.port = port;
    c.database = database;
    return c;
}

ComposeServiceSpec service(const char* name, std::optional<std::string> container, std::vector<ComposePort> ports) {
    ComposeServiceSpec s;
    s.name = name;
    s.containerName = std::move(container);
    s.ports = std::move(ports);
    return s;
}

TEST(WorktreeDB, RoundTripsAgainstGoldenText) {
    const WorktreeDB db{"localhost", 5432, "App", DBKind::Case::Postgres, "shop", true};
    EXPECT_EQ(
        encodeJson(db),
        R"({"connection":"shop","database":"App","host":"localhost","kind":"postgres","port":5432,"sameAsMain":true})");
    // A kind the enumeration does not know must keep its text through the round trip, and both
    // optionals stay absent.
    const WorktreeDB bare{"h", 3306, "d", DBKind::unknown("tidb"), std::nullopt, std::nullopt};
    for (const WorktreeDB& v : {db, bare}) {
        SCOPED_TRACE(encodeJson(v));
        EXPECT_EQ(decodeJson<WorktreeDB>(encodeJson(v)), v);
    }
    // Only `port` is missing from this body, so it has no default.
    EXPECT_THROW(decodeJson<WorktreeDB>(R"({"host":"h","database":"d","kind":"postgres"})"), DecodeError);
}

// In each port entry the first number is the published port and the second the port inside the
// container. A connection to db:5432 therefore becomes localhost:15432, because `db` publishes
// 5432 over tcp as 15432. With no such entry, host and port stay as they were found.
TEST(WorktreeDB, MapsComposeServicesToPublishedPorts) {
    ComposeProject compose;
    compose.services = {
        service("cache", std::nullopt, {{std::nullopt, 16379, 6379, "tcp"}}),
        service("db", std::nullopt, {{std::nullopt, 15432, 5432, "tcp"}}),
        service("udp-db", std::nullopt, {{std::nullopt, 15432, 5432, "udp"}}),
        service("named", "shop-db", {{std::nullopt, 25432, 5432, "tcp"}}),
        service("quiet", std::nullopt, {}),
        service("quiet", std::nullopt, {{std::nullopt, 35432, 5432, "tcp"}}),  // never reached
    };
    // The two services named "quiet" fix the search order: the first one matches by name and
    // publishes nothing, so the search ends there and port 35432 is not used.
    const struct {
        const char* what;
        DBConnection connection;
        bool withCompose;
        const char* host;
        std::int64_t port;
    } cases[] = {
        {"service by name", found(DBKind::Case::Postgres, "db", 5432), true, "localhost", 15432},
        {"service by container name", found(DBKind::Case::Postgres, "shop-db", 5432), true, "localhost", 25432},
        {"published over udp only", found(DBKind::Case::Postgres, "udp-db", 5432), true, "udp-db", 5432},
        {"other port", found(DBKind::Case::Postgres, "db", 5433), true, "db", 5433},
        {"first matching service decides", found(DBKind::Case::Postgres, "quiet", 5432), true, "quiet", 5432},
        {"no such service", found(DBKind::Case::Postgres, "elsewhere", 5432), true, "elsewhere", 5432},
        {"no compose project", found(DBKind::Case::Postgres, "db", 5432), false, "db", 5432},
        {"sqlite never changes", found(DBKind::Case::Sqlite, "db", 5432), true, "db", 5432},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null project is a valid argument and means that there is nothing to map.
        const WorktreeDB db = WorktreeDB::match(c.connection, c.withCompose ? &compose : nullptr);
        EXPECT_EQ(db.host, c.host);
        EXPECT_EQ(db.port, c.port);
        EXPECT_EQ(db.database, c.connection.database);
        EXPECT_EQ(db.kind, c.connection.kind);
        // `match` leaves these two unset for its caller; they are not derived from the connection.
        EXPECT_FALSE(db.connection.has_value());
        EXPECT_FALSE(db.sameAsMain.has_value());
    }
}

// Loopback forms and an empty host are all shown as "localhost", and host names are put in lower
// case, but the database keeps its case. Sqlite has no server, so its address is the file path
// alone.
TEST(WorktreeDB, GivesShortAddresses) {
    const struct {
        WorktreeDB db;
        const char* address;
    } cases[] = {
        {{"[::1]", 5432, "App", DBKind::Case::Postgres}, "localhost:5432/App"},
        {{"", 3306, "shop", DBKind::Case::Mysql}, "localhost:3306/shop"},
        {{"DB.Example", 5432, "x", DBKind::Case::Postgres}, "db.example:5432/x"},
        {{"", 0, "/data/App.db", DBKind::Case::Sqlite}, "/data/App.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(c.db.address(), c.address);
    }
}

// The whole encoded text is compared, so a changed default such as the row limit or the idle
// timeout fails here too. The name comes from the database, "shop", and not from the `connection`
// value "x".
TEST(WorktreeDB, BuildsAReadOnlyConnection) {
    const DBConnection c = WorktreeDB{"db", 6432, "shop", DBKind::Case::Mariadb, "x", true}.asConnection();
    EXPECT_EQ(encodeJson(c),
              R"({"access":"readOnly","database":"shop","environment":"local","host":"db","id":"env",)"
              R"("idleTimeoutSeconds":3600,"kind":"mariadb","maxConnections":3,"maxRows":100000,"name":"shop",)"
              R"("port":6432,"remoteWrites":false,"sslmode":"prefer","timeoutSeconds":30,"user":""})");
}

TEST(WorktreeDB, ComparesDatabases) {
    const WorktreeDB mysql{"localhost", 3306, "App", DBKind::Case::Mysql};
    const WorktreeDB maria{"127.0.0.1", 3306, "app", DBKind::Case::Mariadb};
    const WorktreeDB otherPort{"localhost", 3307, "app", DBKind::Case::Mariadb};
    EXPECT_TRUE(WorktreeDB::sameDatabase(mysql, maria));
    EXPECT_FALSE(WorktreeDB::sameDatabase(mysql, otherPort));
}

}  // namespace
}  // namespace tolvan
