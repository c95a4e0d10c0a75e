#include "TolvanCore/db/ConnectionMatch.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"

namespace tolvan {
namespace {

// The id doubles as the name, and fields not set here keep their defaults, so apart from the ids
// two records differ only in what a case spells out.
DBConnection conn(const char* id, DBKind kind, const char* host, std::int64_t port, const char* database) {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.kind = kind;
    c.host = host;
    c.port = port;
    c.database = database;
    return c;
}

TEST(ConnectionMatch, NormalizesHosts) {
    const struct {
        const char* host;
        const char* normalized;
    } cases[] = {
        {"[::1]", "localhost"}, {"LOCALHOST", "localhost"},   {"127.0.0.1", "localhost"}, {"", "localhost"},
        {"[]", "localhost"},    {"DB.Example", "db.example"}, {"[fe80::1]", "fe80::1"},   {"127.0.0.2", "127.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ConnectionMatch::normalizedHost(c.host), c.normalized);
    }
}

TEST(ConnectionMatch, TellsTheSameDatabase) {
    // The relative case depends on the folder the test runs in: app.db has to equal this path plus
    // /app.db.
    const std::string cwd = std::filesystem::current_path().string();
    const struct {
        const char* what;
        DBConnection a, b;
        bool same;
    } cases[] = {
        {"mysql and mariadb on loopback names, database case differs",
         conn("a", DBKind::Case::Mysql, "127.0.0.1", 3306, "App"),
         conn("b", DBKind::Case::Mariadb, "localhost", 3306, "app"), true},
        {"different port", conn("a", DBKind::Case::Mysql, "h", 3306, "app"),
         conn("b", DBKind::Case::Mysql, "h", 3307, "app"), false},
        {"postgres against mysql", conn("a", DBKind::Case::Postgres, "h", 5432, "app"),
         conn("b", DBKind::Case::Mysql, "h", 5432, "app"), false},
        {"host case and brackets", conn("a", DBKind::Case::Postgres, "[DB.local]", 5432, "x"),
         conn("b", DBKind::Case::Postgres, "db.local", 5432, "X"), true},
        {"unknown kinds by their text", conn("a", DBKind::unknown("duck"), "h", 1, "x"),
         conn("b", DBKind::unknown("duck"), "h", 1, "x"), true},
        {"unknown kind is not postgres", conn("a", DBKind::unknown("duck"), "h", 1, "x"),
         conn("b", DBKind::Case::Postgres, "h", 1, "x"), false},
        {"sqlite paths standardised", conn("a", DBKind::Case::Sqlite, "", 0, "/data/./x/../app.db"),
         conn("b", DBKind::Case::Sqlite, "", 0, "/data/app.db"), true},
        {"sqlite relative against the current folder", conn("a", DBKind::Case::Sqlite, "", 0, "app.db"),
         conn("b", DBKind::Case::Sqlite, "", 0, (cwd + "/app.db").c_str()), true},
        {"sqlite paths compare exactly", conn("a", DBKind::Case::Sqlite, "", 0, "/data/App.db"),
         conn("b", DBKind::Case::Sqlite, "", 0, "/data/app.db"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConnectionMatch::sameDatabase(c.a, c.b), c.same);
        // The answer must not depend on which record comes first, so a rule applied to one side
        // alone fails here.
        EXPECT_EQ(ConnectionMatch::sameDatabase(c.b, c.a), c.same);
    }
}

TEST(ConnectionMatch, FindsSavedConnections) {
    const std::vector<DBConnection> saved = {
        conn("other", DBKind::Case::Postgres, "localhost", 5432, "other"),
        conn("shop", DBKind::Case::Postgres, "localhost", 5432, "shop"),
        conn("shop-copy", DBKind::Case::Postgres, "127.0.0.1", 5432, "SHOP"),
        conn("file", DBKind::Case::Sqlite, "", 0, "/data/app.db"),
    };
    EXPECT_EQ(ConnectionMatch::savedID(conn("env", DBKind::Case::Postgres, "::1", 5432, "shop"), saved), "shop");
    EXPECT_EQ(ConnectionMatch::savedID(conn("env", DBKind::Case::Postgres, "::1", 5433, "shop"), saved), std::nullopt);
    EXPECT_EQ(ConnectionMatch::savedID(conn("env", DBKind::Case::Sqlite, "", 0, "/data/app.db"), saved), "file");

    // No saved entry has a database named new, so this match rests on kind, host and port, and the
    // first entry on that server wins.
    const auto server =
        ConnectionMatch::firstOnSameServer(conn("env", DBKind::Case::Postgres, "[::1]", 5432, "new"), saved);
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->id, "other");
    // Host and port fit the saved Postgres entries, but a MySQL connection does not share a server
    // with them.
    EXPECT_FALSE(ConnectionMatch::firstOnSameServer(conn("env", DBKind::Case::Mysql, "localhost", 5432, "x"), saved));
    // SQLite gives no server here, although savedID finds this very path above.
    EXPECT_FALSE(ConnectionMatch::firstOnSameServer(conn("env", DBKind::Case::Sqlite, "", 0, "/data/app.db"), saved));
}

}  // namespace
}  // namespace tolvan
