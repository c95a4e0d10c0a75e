/*
 * Checks how a history entry is written to JSON and read back, and how the first line of its SQL
 * is picked for display. One fully filled entry serves both the round trip and the fixed expected
 * text, while a table of hand-written JSON shows which input is accepted, which is rejected and
 * what unset fields turn into.
 */
#include "TolvanCore/db/library/HistoryEntry.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Dereferencing is fine only because the literal is a valid UUID; parse returns an empty optional
// otherwise.
Uuid fixedId() { return *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); }

HistoryEntry sampleEntry() {
    HistoryEntry e;
    e.id = fixedId();
    e.connection = "local-pg";
    e.sql = "select * from t where a = $1 and b = $2";
    // A null inside the list is a parameter bound to NULL. That differs from having no list at
    // all, which the failed entry in RoundTrips covers.
    e.params = std::vector<std::optional<std::string>>{"x", std::nullopt};
    // The last millisecond of a leap day, so a slip in the calendar or in the fraction shows up in
    // the golden text.
    e.startedAt = Timestamp::fromMillis(1709251199999);
    e.durationMs = 12;
    e.rowCount = 3;
    e.truncated = true;
    e.source = HistorySource::Tail;
    e.runs = 2;
    return e;
}

TEST(HistoryEntryCoding, RoundTrips) {
    HistoryEntry failed = sampleEntry();
    failed.params.reset();
    failed.rowCount.reset();
    failed.error = "relation \"t\" does not exist";
    failed.source = HistorySource::Export;
    HistoryEntry empty;
    empty.id = fixedId();
    for (const HistoryEntry& c : {sampleEntry(), failed, empty}) {
        const std::string text = encodeJson(c);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<HistoryEntry>(text), c);
    }
}

// Keys come out in alphabetical order, and error is missing because the sample leaves it unset.
TEST(HistoryEntryCoding, GoldenText) {
    EXPECT_EQ(encodeJson(sampleEntry()),
              R"j({"connection":"local-pg","durationMs":12,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)j"
              R"j("params":["x",null],"rowCount":3,"runs":2,"source":"tail",)j"
              R"j("sql":"select * from t where a = $1 and b = $2","startedAt":"2024-02-29T23:59:59.999Z",)j"
              R"j("truncated":true})j");
}

TEST(HistoryEntryCoding, DecodingRules) {
    // Shared fields without braces, source and runs, so that a row can add or spoil those. The
    // lower-case id must be accepted. The bad id row keeps only the part from sql onward and
    // writes the earlier fields itself.
    const std::string base =
        R"j("connection":"c","durationMs":1,"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","sql":"x",)j"
        R"j("startedAt":"2024-01-01T00:00:00.000Z","truncated":false)j";
    const struct {
        const char* name;
        std::string text;
        bool ok;
        HistorySource source;
    } cases[] = {
        {"minimal", "{" + base + R"(,"source":"query","runs":1})", true, HistorySource::Query},
        {"unknown source reads as query", "{" + base + R"(,"source":"import","runs":1})", true, HistorySource::Query},
        {"null optionals", "{" + base + R"(,"source":"tail","runs":1,"params":null,"error":null})", true,
         HistorySource::Tail},
        {"missing runs", "{" + base + R"(,"source":"query"})", false, {}},
        {"runs of wrong type", "{" + base + R"(,"source":"query","runs":"1"})", false, {}},
        {"source not a text", "{" + base + R"(,"source":1,"runs":1})", false, {}},
        {"bad id",
         R"({"id":"nope")" + base.substr(base.find(",\"sql\"")) +
             R"(,"connection":"c","durationMs":1,"source":"query","runs":1})",
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.ok) {
            EXPECT_THROW(decodeJson<HistoryEntry>(c.text), DecodeError);
            // A rejected row has no entry to inspect, so its source value is a filler that is not
            // compared.
            continue;
        }
        const HistoryEntry e = decodeJson<HistoryEntry>(c.text);
        EXPECT_EQ(e.source, c.source);
        // Absent and null optionals both read as unset, and writing drops the key instead of
        // emitting null.
        EXPECT_FALSE(e.params || e.rowCount || e.error);
        const std::string written = encodeJson(e);
        EXPECT_EQ(written.find("params"), std::string::npos);
        EXPECT_EQ(written.find("rowCount"), std::string::npos);
        EXPECT_EQ(written.find("error"), std::string::npos);
    }
}

// Blank lines are skipped and the chosen line is trimmed. U+0085, U+2028 and U+2029 end a line
// just as a newline does, while U+00A0 and U+3000 count as blanks. Text with nothing but blanks
// gives an empty string.
TEST(HistoryEntry, FirstLine) {
    const struct {
        const char* sql;
        const char* line;
    } cases[] = {
        {"select 1", "select 1"},
        {"\n  \t\n   select 1  \nfrom t", "select 1"},
        {"\r\n\u2028\u00a0 x\u3000\u2029y", "x"},
        {" \n\n \r\n\t", ""},
        {"", ""},
        {"a\u0085b", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        HistoryEntry e;
        e.sql = c.sql;
        EXPECT_EQ(e.firstLine(), c.line);
    }
}

}  // namespace
}  // namespace tolvan
