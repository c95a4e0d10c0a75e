/*
 * Checks the facts held per database engine, such as labels, default port, SQL dialect and SSL
 * choices, and the identity rules of an engine kind. Four named engines and one unknown engine run
 * through a single loop of checks; a second test covers the known list, equality and hashing.
 */
#include "TolvanCore/db/DBKind.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(DBKind, PerKindValues) {
    const struct {
        DBKind kind;
        const char* text;
        const char* displayName;
        const char* badge;
        const char* namespaceLabel;
        std::optional<std::int64_t> port;
        SQLDialect::Family dialect;
        const char* firstSSLLabel;  // nullptr: no TLS choices
    } cases[] = {
        {DBKind::postgres(), "postgres", "PostgreSQL", "pg", "schema", 5432, SQLDialect::Family::Postgres, "disable"},
        {DBKind::sqlite(), "sqlite", "SQLite", "sqlite", "schema", std::nullopt, SQLDialect::Family::Sqlite, nullptr},
        {DBKind::mysql(), "mysql", "MySQL", "mysql", "database", 3306, SQLDialect::Family::Mysql, "DISABLED"},
        {DBKind::mariadb(), "mariadb", "MariaDB", "maria", "database", 3306, SQLDialect::Family::Mariadb, "DISABLED"},
        // An unknown engine shows its own text and otherwise behaves like Postgres.
        {DBKind::unknown("tidb"), "tidb", "tidb", "tidb", "schema", 5432, SQLDialect::Family::Postgres, "disable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.kind.text(), c.text);
        EXPECT_EQ(c.kind.displayName(), c.displayName);
        EXPECT_EQ(c.kind.badge(), c.badge);
        EXPECT_EQ(c.kind.namespaceLabel(), c.namespaceLabel);
        EXPECT_EQ(c.kind.defaultPort(), c.port);
        EXPECT_EQ(c.kind.dialect(), c.dialect);
        EXPECT_EQ(c.kind.isSQLite(), c.kind == DBKind::sqlite());
        // SQLite stops here with an empty list of SSL modes, so the checks below, including the
        // JSON one, do not run for it.
        if (!c.firstSSLLabel) {
            EXPECT_TRUE(c.kind.sslModes().empty());
            continue;
        }
        ASSERT_EQ(c.kind.sslModes().size(), 5u);
        // The stored value is the same word for the engines with SSL choices, while the label
        // follows the engine, such as DISABLED for MySQL.
        EXPECT_EQ(c.kind.sslModes().front(), (SSLModeChoice{"disable", c.firstSSLLabel}));
        EXPECT_EQ(encodeJson(c.kind), "\"" + std::string(c.text) + "\"");
    }
    // Position matters: index 3 is verify-ca and index 4 is verify-full, for which MySQL shows its
    // own name.
    EXPECT_EQ(DBKind::mysql().sslModes()[4], (SSLModeChoice{"verify-full", "VERIFY_IDENTITY"}));
    EXPECT_EQ(DBKind::postgres().sslModes()[3], (SSLModeChoice{"verify-ca", "verify-ca"}));
}

TEST(DBKind, KnownListAndEquality) {
    // The list holds the four named engines in a fixed order; unknown kinds have no place in it.
    const auto known = DBKind::known();
    ASSERT_EQ(known.size(), 4u);
    EXPECT_EQ(known[0], DBKind::postgres());
    EXPECT_EQ(known[3], DBKind::mariadb());
    EXPECT_EQ(DBKind::unknown("x"), DBKind::unknown("x"));
    EXPECT_NE(DBKind::unknown("x"), DBKind::unknown("y"));
    EXPECT_NE(DBKind::unknown("postgres"), DBKind::postgres());  // never built by parse, but must not compare equal
    EXPECT_EQ(DBKind::parse("postgres"), DBKind::postgres());
    // Equal kinds must hash alike, or a lookup in an unordered container could miss a kind that
    // came from parse.
    EXPECT_EQ(std::hash<DBKind>{}(DBKind::parse("mysql")), std::hash<DBKind>{}(DBKind::mysql()));
}

}  // namespace
}  // namespace tolvan
