/*
 * Pins the SQL text and the capabilities that differ between PostgreSQL, SQLite, MySQL and
 * MariaDB. Table rows pair a dialect value with the exact strings it must produce, so a change in
 * spacing or letter case fails too. Session limits are checked on their own and again inside the
 * read-only statements, which embed the same text for the MySQL family.
 */
#include "TolvanCore/sql/SQLDialect.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using D = SQLDialect;

// Names match exactly, in lower case: "MYSQL" and the longer "postgresql" give nullopt.
TEST(SQLDialect, FamilyFromRawValue) {
    const struct {
        const char* raw;
        std::optional<D::Family> family;
    } cases[] = {
        {"postgres", D::Family::Postgres}, {"sqlite", D::Family::Sqlite},
        {"mysql", D::Family::Mysql},       {"mariadb", D::Family::Mariadb},
        {"Postgres", std::nullopt},        {"MYSQL", std::nullopt},
        {"postgresql", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(D::familyFromRaw(c.raw), c.family);
        if (c.family) {
            EXPECT_EQ(D::rawValue(*c.family), c.raw);
        }
    }
    EXPECT_TRUE(D::mysql.isMySQLFamily() && D::mariadb.isMySQLFamily());
    EXPECT_FALSE(D::postgres.isMySQLFamily() || D::sqlite.isMySQLFamily());
    EXPECT_TRUE(D::postgres.supportsReturning() && D::sqlite.supportsReturning());
    EXPECT_FALSE(D::mysql.supportsReturning() || D::mariadb.supportsReturning());
    // Postgres is listed twice; four entries remain only if hash and equality treat equal dialects
    // as one.
    const std::unordered_set<D> set{D::postgres, D::sqlite, D::mysql, D::mariadb, D::postgres};
    EXPECT_EQ(set.size(), 4u);
}

TEST(SQLDialect, Texts) {
    const struct {
        SQLDialect d;
        std::string quoted, qualifiedMain, qualifiedOther, marker, literal, cast, like, ilike, insert;
    } cases[] = {
        {D::postgres, R"("a""b")", R"("main"."t")", R"("s"."t")", "$3", R"('it''s \x')", "c::text", "c::text like $1",
         "c::text ilike $1", R"(INSERT INTO "t" DEFAULT VALUES)"},
        {D::sqlite, R"("a""b")", R"("t")", R"("s"."t")", "?3", R"('it''s \x')", "CAST(c AS TEXT)",
         "CAST(c AS TEXT) like $1", "lower(CAST(c AS TEXT)) like lower($1)", R"(INSERT INTO "t" DEFAULT VALUES)"},
        {D::mysql, "`a\"b`", "`main`.`t`", "`s`.`t`", "?", R"('it''s \\x')", "CAST(c AS CHAR)",
         "CAST(c AS CHAR) like $1", "lower(CAST(c AS CHAR)) like lower($1)", "INSERT INTO \"t\" () VALUES ()"},
        {D::mariadb, "`a\"b`", "`main`.`t`", "`s`.`t`", "?", R"('it''s \\x')", "CAST(c AS CHAR)",
         "CAST(c AS CHAR) like $1", "lower(CAST(c AS CHAR)) like lower($1)", "INSERT INTO \"t\" () VALUES ()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(D::rawValue(c.d.family));
        // An inner quote is doubled only when it is the dialect's own delimiter, so the double
        // quote in a"b is doubled for PostgreSQL and SQLite and left alone between MySQL's
        // backticks.
        EXPECT_EQ(c.d.quoteIdentifier("a\"b"), c.quoted);
        EXPECT_EQ(c.d.qualifiedName("main", "t"), c.qualifiedMain);
        EXPECT_EQ(c.d.qualifiedName("s", "t"), c.qualifiedOther);
        // PostgreSQL and SQLite number their markers, while the MySQL family writes a bare ?, so
        // there the values bind in order of appearance.
        EXPECT_EQ(c.d.parameterMarker(3), c.marker);
        // MySQL by default reads a backslash in a string as an escape, so it is doubled there
        // along with the quote; for PostgreSQL and SQLite it stays plain text.
        EXPECT_EQ(c.d.stringLiteral("it's \\x"), c.literal);
        EXPECT_EQ(c.d.castToText("c"), c.cast);
        EXPECT_EQ(c.d.likeFilter("c", "$1", false), c.like);
        // Only PostgreSQL gets ilike; the others lower both the column text and the pattern.
        EXPECT_EQ(c.d.likeFilter("c", "$1", true), c.ilike);
        // The table name goes in as finished SQL and is not quoted again, which is why the MySQL
        // rows show double quotes.
        EXPECT_EQ(c.d.insertDefaultRow("\"t\""), c.insert);
        EXPECT_EQ(c.d.paging(500, 0), "limit 500");
        EXPECT_EQ(c.d.paging(500, 1), "limit 500 offset 1");
    }
    EXPECT_EQ(D::mysql.quoteIdentifier("a`b"), "`a``b`");
    // SQLite drops an empty schema just as it drops main, while PostgreSQL quotes it as an empty
    // name.
    EXPECT_EQ(D::sqlite.qualifiedName("", "t"), R"("t")");
    EXPECT_EQ(D::sqlite.qualifiedName("temp", "t"), R"("temp"."t")");
    EXPECT_EQ(D::postgres.qualifiedName("", "t"), R"(""."t")");
    // The input is a backslash and a quote; both are doubled, giving four characters between the
    // outer quotes.
    EXPECT_EQ(D::mysql.stringLiteral("\\'"), R"('\\''')");

    EXPECT_EQ(D::postgres.explainPrefix(), "explain (format json) ");
    EXPECT_EQ(D::sqlite.explainPrefix(), std::nullopt);
    EXPECT_EQ(D::mariadb.explainPrefix(), "explain format=json ");
    EXPECT_EQ(D::postgres.versionQuery(), "show server_version");
    EXPECT_EQ(D::sqlite.versionQuery(), "select sqlite_version()");
    EXPECT_EQ(D::mysql.versionQuery(), "select version()");
    EXPECT_EQ(D::postgres.defaultSchema(), "public");
    EXPECT_EQ(D::sqlite.defaultSchema(), "main");
    EXPECT_EQ(D::mysql.defaultSchema(), std::nullopt);
}

TEST(SQLDialect, CanCompare) {
    const struct {
        const char* type;
        // The match is case-sensitive and looks through one trailing []: json[] is refused like
        // json, but json[][] and JSON pass.
        bool postgres;
    } cases[] = {
        {"json", false}, {"json[]", false}, {"point[]", false}, {"xml", false},   {"circle", false},
        {"jsonb", true}, {"text", true},    {"JSON", true},     {"int4[]", true}, {"json[][]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(D::postgres.canCompare(c.type), c.postgres);
        EXPECT_TRUE(D::sqlite.canCompare(c.type));
        EXPECT_TRUE(D::mysql.canCompare(c.type));
    }
}

// MariaDB's statement limit is seconds written as a plain decimal with a
// fraction, however large or small: never an exponent.
TEST(SQLDialect, MariaDBStatementLimitIsAPlainDecimal) {
    const struct {
        std::int64_t ms;
        // Milliseconds divided by 1000, with at least one digit after the point: 30000 gives 30.0.
        // The largest 64-bit count is rounded, its exact 9223372036854775.807 becoming
        // 9223372036854776.0.
        const char* seconds;
    } cases[] = {
        {1, "0.001"},
        {10, "0.01"},
        {999, "0.999"},
        {1500, "1.5"},
        {30000, "30.0"},
        {100'000'000, "100000.0"},
        {123'456'789, "123456.789"},
        {1'000'000'000'000, "1000000000.0"},
        {9'223'372'036'854'775'807, "9223372036854776.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(D::mariadb.sessionLimits(false, c.ms, std::nullopt),
                  std::string("SET SESSION tx_read_only = OFF, SESSION max_statement_time = ") + c.seconds);
    }
}

TEST(SQLDialect, SessionLimitsAndReadOnly) {
    const struct {
        SQLDialect d;
        bool readOnly;
        // A negative limit becomes 0 in the MySQL family, which means no limit.
        std::int64_t ms;
        // The lock wait comes in milliseconds and is written in whole seconds, rounded up and at
        // least 1: 1000 gives 1, 1001 gives 2 and 0 gives 1. For MySQL and MariaDB, nullopt leaves
        // the lock settings out.
        std::optional<std::int64_t> lock;
        const char* text;
    } cases[] = {
        {D::postgres, true, 30000, 5000, ""},
        {D::sqlite, true, 30000, std::nullopt, ""},
        {D::mysql, true, 30000, std::nullopt,
         "SET SESSION transaction_read_only = ON, SESSION max_execution_time = 30000"},
        {D::mariadb, false, 1500, std::nullopt, "SET SESSION tx_read_only = OFF, SESSION max_statement_time = 1.5"},
        {D::mariadb, true, 30000, std::nullopt, "SET SESSION tx_read_only = ON, SESSION max_statement_time = 30.0"},
        {D::mysql, false, -5, std::nullopt, "SET SESSION transaction_read_only = OFF, SESSION max_execution_time = 0"},
        {D::mariadb, false, -5, std::nullopt, "SET SESSION tx_read_only = OFF, SESSION max_statement_time = 0.0"},
        {D::mariadb, false, 1, std::nullopt, "SET SESSION tx_read_only = OFF, SESSION max_statement_time = 0.001"},
        {D::mysql, false, 0, 1,
         "SET SESSION transaction_read_only = OFF, SESSION max_execution_time = 0, "
         "SESSION innodb_lock_wait_timeout = 1, SESSION lock_wait_timeout = 1"},
        {D::mysql, false, 0, 1000,
         "SET SESSION transaction_read_only = OFF, SESSION max_execution_time = 0, "
         "SESSION innodb_lock_wait_timeout = 1, SESSION lock_wait_timeout = 1"},
        {D::mysql, false, 0, 1001,
         "SET SESSION transaction_read_only = OFF, SESSION max_execution_time = 0, "
         "SESSION innodb_lock_wait_timeout = 2, SESSION lock_wait_timeout = 2"},
        {D::mysql, false, 0, 0,
         "SET SESSION transaction_read_only = OFF, SESSION max_execution_time = 0, "
         "SESSION innodb_lock_wait_timeout = 1, SESSION lock_wait_timeout = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.d.sessionLimits(c.readOnly, c.ms, c.lock), c.text);
    }
    // SET LOCAL lasts until the transaction ends, so BEGIN must come first. The timeout goes in
    // unchanged, even when negative.
    EXPECT_EQ(D::postgres.readOnlyStatements(-3),
              (std::vector<std::string>{"BEGIN READ ONLY", "SET LOCAL statement_timeout = -3"}));
    EXPECT_TRUE(D::sqlite.readOnlyStatements(1000).empty());
    // Here the order is reversed: the session settings are in place before the transaction opens.
    EXPECT_EQ(D::mariadb.readOnlyStatements(30000),
              (std::vector<std::string>{"SET SESSION tx_read_only = ON, SESSION max_statement_time = 30.0",
                                        "START TRANSACTION READ ONLY"}));
    EXPECT_EQ(D::mysql.readOnlyStatements(30000),
              (std::vector<std::string>{"SET SESSION transaction_read_only = ON, SESSION max_execution_time = 30000",
                                        "START TRANSACTION READ ONLY"}));
}

}  // namespace
}  // namespace tolvan
