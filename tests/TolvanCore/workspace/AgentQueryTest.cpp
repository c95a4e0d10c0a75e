/*
 * Pins down the record of a query run by an agent: its JSON form, the shortening of its SQL to one
 * line, and the line it gives for a log. The record tests start from one complete sample and
 * change a field or a key at a time, so a failure points at that change. The shortening works on
 * plain SQL text and is tested through a table of statements and limits.
 */
#include "TolvanCore/workspace/AgentQuery.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

AgentQuery sampleQuery() {
    AgentQuery q;
    q.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // This is 2025-03-04T05:06:07.089Z. The fraction starts with a zero, so the golden text also
    // shows that milliseconds are padded to three digits.
    q.at = Timestamp::fromMillis(1741064767089);
    q.connection = "prod-db";
    q.connectionName = "Production";
    q.statement = "select * from users";
    q.rows = 3;
    q.durationMs = 12;
    return q;
}

// The text is compared exactly: keys stand in alphabetical order, and the error, which the sample
// does not set, is left out instead of written as null.
TEST(AgentQuery, GoldenText) {
    const std::string golden =
        R"({"at":"2025-03-04T05:06:07.089Z","connection":"prod-db","connectionName":"Production",)"
        R"("durationMs":12,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","rows":3,"statement":"select * from users"})";
    EXPECT_EQ(encodeJson(sampleQuery()), golden);
    EXPECT_EQ(decodeJson<AgentQuery>(golden), sampleQuery());
}

TEST(AgentQuery, RoundTrips) {
    AgentQuery failed = sampleQuery();
    // A failed query carries an error and no row count, so this value covers the reverse of the
    // sample, which has a count and no error.
    failed.rows.reset();
    failed.error = "permission denied for table users";
    AgentQuery zero = sampleQuery();
    zero.rows = 0;  // present and zero must survive
    zero.durationMs = 0;
    for (const AgentQuery& q : {sampleQuery(), failed, zero}) {
        const std::string text = encodeJson(q);
        SCOPED_TRACE(text);
        const AgentQuery back = decodeJson<AgentQuery>(text);
        EXPECT_EQ(back, q);
        // Equal records must hash alike, or an unordered container could not find a decoded query
        // by its original.
        EXPECT_EQ(std::hash<AgentQuery>{}(back), std::hash<AgentQuery>{}(q));
    }
}

TEST(AgentQuery, RequiredKeys) {
    // The keys rows and error are not listed, because a record decodes without them, as the round
    // trips show.
    for (const char* key : {"id", "at", "connection", "connectionName", "statement", "durationMs"}) {
        SCOPED_TRACE(key);
        // Starts from a fresh document for each key, so that no earlier removal can cause the
        // error.
        Json j = Json::parse(encodeJson(sampleQuery()));
        j.erase(key);
        EXPECT_THROW(decodeJsonValue<AgentQuery>(j), DecodeError);
        // Indexing puts the erased key back, now with null: for a required key that is refused
        // just as its absence is.
        j[key] = nullptr;
        EXPECT_THROW(decodeJsonValue<AgentQuery>(j), DecodeError);
    }
    EXPECT_THROW(decodeJson<AgentQuery>(R"({"id":"nope"})"), DecodeError);
}

TEST(AgentQuery, ShortStatement) {
    const struct {
        const char* name;
        const char* sql;
        // The dialect decides what is a comment or a quote: in the mysql row # starts a comment
        // and backticks enclose a name.
        SQLDialect dialect;
        // Counts characters as a reader sees them, without the ellipsis that marks a cut. With 10,
        // "select 123" has 7 + 3 characters and stays whole, while "select 1234" loses its last
        // digit and gains the ellipsis. A letter with its combining tilde counts once and is not
        // split. With 0 a statement shrinks to the bare ellipsis, but an empty result stays empty
        // as nothing was cut.
        std::size_t limit;
        // The contents of string literals give way to an ellipsis, even when the closing quote is
        // missing, so values stay out of the short text; quoted names are kept.
        const char* expected;
    } cases[] = {
        {"lines, tabs and comments become single spaces",
         "SELECT  a,b\n\t-- pick\n  FROM /* the */ t\r\n WHERE t.c = 1", SQLDialect::postgres, 80,
         "SELECT a,b FROM t WHERE t.c = 1"},
        {"touching tokens across a comment stay apart", "a/*x*/b", SQLDialect::postgres, 80, "a b"},
        {"only a comment", "-- nothing here", SQLDialect::postgres, 80, ""},
        {"only a block comment", "  /* nothing */  ", SQLDialect::sqlite, 80, ""},
        {"string literals", "select 'x', E'y', \"Quoted Name\" from t", SQLDialect::postgres, 80,
         "select '\u2026', '\u2026', \"Quoted Name\" from t"},
        {"unterminated string", "select 'abc", SQLDialect::postgres, 80, "select '\u2026'"},
        {"password literal", "ALTER USER bob WITH PASSWORD 'hunter2'", SQLDialect::postgres, 80,
         "ALTER USER bob WITH PASSWORD '\u2026'"},
        {"bare secret setting", "SET app.token = abc123", SQLDialect::postgres, 80, "SET app.token = [redacted]"},
        {"connection url in a bare word", "select 1 -- postgres://u:pw@h\nfrom x", SQLDialect::postgres, 80,
         "select 1 from x"},
        {"mysql quoting and comments", "select `a b` from t # note\n", SQLDialect::mysql, 80, "select `a b` from t"},
        {"parameters", "select $1, ?, :name", SQLDialect::postgres, 80, "select $1, ?, :name"},
        {"leading and trailing blanks", " \t select 1 \n", SQLDialect::postgres, 80, "select 1"},
        {"exactly the limit", "select 123", SQLDialect::postgres, 10, "select 123"},
        {"one over the limit", "select 1234", SQLDialect::postgres, 10, "select 123\u2026"},
        {"limit zero", "select 1", SQLDialect::postgres, 0, "\u2026"},
        {"limit zero, empty result", "-- x", SQLDialect::postgres, 0, ""},
        {"characters, not bytes", "select '\u00e9', n\u0303a\u0303", SQLDialect::postgres, 14,
         "select '\u2026', n\u0303a\u0303"},
        {"cut between characters", "select n\u0303a\u0303", SQLDialect::postgres, 8, "select n\u0303\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentQuery::shortStatement(c.sql, c.dialect, c.limit), c.expected);
    }
}

TEST(AgentQuery, LoggedStatementNeverExceedsLimitPlusOne) {
    std::string sql = "select ";
    // Makes the text far longer than the limit: 7 characters to start, ten names of 10, thirty of
    // 11 and 8 at the end are 445.
    for (int i = 0; i < 40; ++i) sql += "column_" + std::to_string(i) + ", ";
    sql += "x from t";
    const std::string s = AgentQuery::shortStatement(sql, SQLDialect::postgres, AgentQuery::kStatementLimit);
    // That is 80 characters of the statement and the ellipsis after them.
    EXPECT_EQ(graphemeCount(s), 81u);
    EXPECT_TRUE(s.ends_with("\u2026"));
}

TEST(AgentQuery, LogLine) {
    AgentQuery q = sampleQuery();
    const struct {
        const char* name;
        // An absent count reads as 0 rows, the same as a real zero, and a count of 1 takes the
        // singular.
        std::optional<std::int64_t> rows;
        // When set, the message takes the place of both the row count and the duration.
        std::optional<std::string> error;
        const char* line;
    } cases[] = {
        {"rows", 3, std::nullopt, "Production: select * from users \u00b7 3 rows, 12 ms"},
        {"one row", 1, std::nullopt, "Production: select * from users \u00b7 1 row, 12 ms"},
        {"no count", std::nullopt, std::nullopt, "Production: select * from users \u00b7 0 rows, 12 ms"},
        {"zero", 0, std::nullopt, "Production: select * from users \u00b7 0 rows, 12 ms"},
        {"failure", std::nullopt, "not a read-only statement",
         "Production: select * from users \u00b7 refused or failed: not a read-only statement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both varying fields are assigned in each round, so nothing carries over from the row
        // before.
        q.rows = c.rows;
        q.error = c.error;
        EXPECT_EQ(q.logLine(), c.line);
    }
}

}  // namespace
}  // namespace tolvan
