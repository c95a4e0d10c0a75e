/*
 * Pins down how a connection record is written to and read from JSON, and the small rules derived
 * from its fields. Golden text fixes the exact keys and their order, round trips show that values
 * survive, and partial or odd records show which values fall back and which are refused. One fully
 * filled record serves both the golden and the round-trip test. The remaining tests cover SSL mode
 * spellings, access texts, agent queries and labels.
 */
#include "TolvanCore/db/DBConnection.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The settings differ from those of a fresh record, such as 500 rows instead of 100000, so a field
// lost on the way shows up as a changed value.
DBConnection sampleConnection() {
    DBConnection c;
    c.id = "shop";
    c.name = "Shop";
    c.kind = DBKind::Case::Mysql;
    c.host = "db.internal";
    c.port = 3306;
    c.database = "shop";
    c.user = "app";
    c.sslmode = "require";
    c.environment = DBEnvironment::Staging;
    c.maxRows = 500;
    c.timeoutSeconds = 10;
    c.maxConnections = 2;
    c.idleTimeoutSeconds = 1800;
    c.access = DBAccess::Preview;
    c.remoteWrites = true;
    c.agentQueries = false;
    return c;
}

TEST(DBConnection, MatchesGoldenText) {
    // Keys come out in alphabetical order, not in the order the fields are set.
    EXPECT_EQ(
        encodeJson(sampleConnection()),
        R"({"access":"preview","agentQueries":false,"database":"shop","environment":"staging","host":"db.internal",)"
        R"("id":"shop","idleTimeoutSeconds":1800,"kind":"mysql","maxConnections":2,"maxRows":500,"name":"Shop",)"
        R"("port":3306,"remoteWrites":true,"sslmode":"require","timeoutSeconds":10,"user":"app"})");
}

TEST(DBConnection, RoundTrips) {
    DBConnection unknownKind = sampleConnection();
    // The text of an unknown engine has to survive the trip, so cockroach must not turn into one
    // of the known kinds.
    unknownKind.kind = DBKind::unknown("cockroach");
    DBConnection sqlite = sampleConnection();
    sqlite.kind = DBKind::Case::Sqlite;
    sqlite.host = "";
    sqlite.port = 0;
    sqlite.database = "/data/app.db";
    // An unset value must come back unset, which is a different state from the false that the
    // sample carries.
    sqlite.agentQueries.reset();
    for (const DBConnection& c : {sampleConnection(), unknownKind, sqlite, DBConnection{}}) {
        SCOPED_TRACE(encodeJson(c));
        EXPECT_EQ(decodeJson<DBConnection>(encodeJson(c)), c);
    }
}

TEST(DBConnection, FillsDefaultsOfAMinimalRecord) {
    const auto c = decodeJson<DBConnection>(R"({"id":"a","name":"A","database":"d","user":"","kind":"mysql"})");
    EXPECT_EQ(c.kind, DBKind(DBKind::Case::Mysql));
    EXPECT_EQ(c.host, "localhost");
    EXPECT_EQ(c.port, 5432);  // whatever the kind
    EXPECT_EQ(c.sslmode, "prefer");
    EXPECT_EQ(c.environment, DBEnvironment::Local);
    EXPECT_EQ(c.maxRows, 100000);
    EXPECT_EQ(c.timeoutSeconds, 30);
    EXPECT_EQ(c.maxConnections, 3);
    EXPECT_EQ(c.idleTimeoutSeconds, 3600);
    EXPECT_EQ(c.access, DBAccess::ReadOnly);
    EXPECT_FALSE(c.remoteWrites);
    EXPECT_FALSE(c.agentQueries.has_value());
    // An unset agentQueries is left out altogether, not written as null.
    EXPECT_EQ(encodeJsonValue(c).count("agentQueries"), 0u);
    // The full record has sixteen keys, so fifteen remain without agentQueries.
    EXPECT_EQ(encodeJsonValue(c).size(), 15u);  // every other key is written back
}

TEST(DBConnection, ReadsEnumerationsTolerantly) {
    // An unknown environment such as moon reads as production, while a missing one reads as local.
    // The idle timeout follows the environment when the record gives none: 3600 for local, 1800
    // for staging, 600 for production; an explicit 5 wins over that. Unknown access text falls to
    // read-only, and matching is exact, so Direct or a trailing space does not grant writes.
    const struct {
        const char* extra;
        DBEnvironment environment;
        std::int64_t idle;
        DBAccess access;
        const char* kind;
    } cases[] = {
        {R"("environment":"staging")", DBEnvironment::Staging, 1800, DBAccess::ReadOnly, "postgres"},
        {R"("environment":"moon")", DBEnvironment::Production, 600, DBAccess::ReadOnly, "postgres"},
        {R"("environment":"production","idleTimeoutSeconds":5)", DBEnvironment::Production, 5, DBAccess::ReadOnly,
         "postgres"},
        {R"("access":"direct")", DBEnvironment::Local, 3600, DBAccess::Direct, "postgres"},
        {R"("access":"Direct")", DBEnvironment::Local, 3600, DBAccess::ReadOnly, "postgres"},
        {R"("access":"preview ")", DBEnvironment::Local, 3600, DBAccess::ReadOnly, "postgres"},
        {R"("access":"admin","kind":"Postgres")", DBEnvironment::Local, 3600, DBAccess::ReadOnly, "Postgres"},
        {R"("kind":"mariadb","agentQueries":null)", DBEnvironment::Local, 3600, DBAccess::ReadOnly, "mariadb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        const auto got =
            decodeJson<DBConnection>(std::string(R"({"id":"a","name":"A","database":"d","user":"u",)") + c.extra + "}");
        EXPECT_EQ(got.environment, c.environment);
        EXPECT_EQ(got.idleTimeoutSeconds, c.idle);
        EXPECT_EQ(got.access, c.access);
        EXPECT_EQ(got.kind.text(), c.kind);
    }
    // A capital letter is enough to make the kind unknown; its text is kept as written and not
    // mapped to the Postgres case.
    EXPECT_EQ(DBKind::parse("Postgres"), DBKind::unknown("Postgres"));
    EXPECT_NE(DBKind::parse("Postgres"), DBKind(DBKind::Case::Postgres));
}

TEST(DBConnection, RefusesMissingOrMistypedRequiredValues) {
    // Tolerance ends at the JSON type: unknown access text is accepted, but the number 1 is not,
    // and a port in quotes is refused instead of converted.
    for (const char* text : {
             R"({"id":"a","name":"A","database":"d"})",  // no user
             R"({"id":"a","name":"A","user":"u"})",      // no database
             R"({"id":"a","name":"A","database":"d","user":"u","port":"5432"})",
             R"({"id":"a","name":"A","database":"d","user":"u","access":1})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<DBConnection>(text), DecodeError);
    }
}

TEST(DBConnection, NormalizesSSLModes) {
    // Letter case is ignored but blanks are not trimmed: verify_ca gives verify-ca, whereas
    // verify-ca with a trailing space gives no mode. The value allow is folded into prefer.
    const struct {
        const char* text;
        std::optional<std::string> mode;
    } cases[] = {
        // clang-format off
        {"ON", "require"},          {"0", "disable"},         {"VERIFY_IDENTITY", "verify-full"},
        {"Preferred", "prefer"},    {"verify_ca", "verify-ca"}, {"allow", "prefer"},
        {"disabled", "disable"},    {"true", "require"},      {"verify-full", "verify-full"},
        {" require", std::nullopt}, {"verify-ca ", std::nullopt}, {"", std::nullopt},
        {"verify", std::nullopt},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(normalizedSSLMode(c.text), c.mode);
    }
}

TEST(DBConnection, AccessAndEnvironmentTexts) {
    const struct {
        DBAccess access;
        const char* raw;
        const char* label;
        const char* title;
        const char* verb;
        bool writes;
    } cases[] = {
        {DBAccess::ReadOnly, "readOnly", "read-only", "Read-only", "run", false},
        {DBAccess::Preview, "preview", "preview first", "Writes: preview first", "preview", true},
        {DBAccess::Direct, "direct", "direct", "Writes: direct", "run", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawText(c.access), c.raw);
        EXPECT_EQ(dbAccessFromRaw(c.raw), c.access);
        EXPECT_EQ(label(c.access), c.label);
        EXPECT_EQ(title(c.access), c.title);
        EXPECT_EQ(runVerb(c.access), c.verb);
        // A fresh record with just its access changed shows that this field decides: preview
        // allows writes as well as direct.
        DBConnection connection;
        connection.access = c.access;
        EXPECT_EQ(connection.allowsWrites(), c.writes);
    }
    // The raw lookup reports unknown text as no value, whereas decoding a record turns the same
    // text into read-only, so callers of the lookup have to handle the missing result.
    EXPECT_EQ(dbAccessFromRaw("admin"), std::nullopt);
    EXPECT_EQ(dbAccessFromRaw("Direct"), std::nullopt);
    EXPECT_EQ(dbEnvironmentFromRaw("staging"), DBEnvironment::Staging);
    // The same split holds for environments: moon gives no value here, but a record holding it
    // decodes as production.
    EXPECT_EQ(dbEnvironmentFromRaw("moon"), std::nullopt);
    EXPECT_EQ(rawText(DBEnvironment::Production), "production");
    // A number is a type error and throws, even though unknown text does not.
    EXPECT_THROW(decodeJson<DBAccess>("1"), DecodeError);
    EXPECT_EQ(decodeJson<DBAccess>(R"("")"), DBAccess::ReadOnly);
}

TEST(DBConnection, AgentQueriesOnlyWhenSetTrue) {
    DBConnection c;
    // Three states collapse into two: unset and false both refuse, so a record written without the
    // key gives no permission.
    EXPECT_FALSE(c.allowsAgentQueries());
    c.agentQueries = false;
    EXPECT_FALSE(c.allowsAgentQueries());
    c.agentQueries = true;
    EXPECT_TRUE(c.allowsAgentQueries());
}

TEST(DBConnection, LabelsItselfForTheErrorPlace) {
    DBConnection sqlite;
    sqlite.name = "orders";
    sqlite.kind = DBKind::parse("sqlite");
    sqlite.database = "/data/orders.sqlite";
    // For SQLite the label shows the last part of the path, not the folder it lies in.
    EXPECT_EQ(sqlite.placeLabel(), "orders (orders.sqlite)");
    sqlite.database = "";
    EXPECT_EQ(sqlite.placeLabel(), "orders");
    DBConnection pg;
    pg.name = "shop";
    pg.host = "db.local";
    pg.port = 5433;
    // The kind was left at its default, so the label takes the server form with host and port.
    EXPECT_EQ(pg.placeLabel(), "shop (db.local:5433)");
}

}  // namespace
}  // namespace tolvan
