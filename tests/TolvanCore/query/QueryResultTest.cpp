#include "TolvanCore/query/QueryResult.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(QueryResultCoding, NullCellsStayApartFromTexts) {
    const char* text = R"({"columns":[{"name":"a","type":"text"}],"durationMs":0,)"
                       R"("ranAt":"2025-01-02T03:04:05.006Z","rows":[[null,"1",""]]})";
    const auto r = decodeJson<QueryResult>(text);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0], (QueryResult::Row{std::nullopt, "1", ""}));
    EXPECT_NE(r.rows[0][0], r.rows[0][2]);
    EXPECT_EQ(encodeJson(r), text);
}

TEST(QueryResultCoding, SourceTableIsAnUnsigned32BitNumber) {
    const struct {
        const char* value;
        std::optional<std::uint32_t> expected;
        bool ok;
    } cases[] = {
        {"null", std::nullopt, true},      {"0", 0u, true},
        {"4294967295", 4294967295u, true}, {"4294967296", std::nullopt, false},
        {"-1", std::nullopt, false},       {"1.5", std::nullopt, false},
        {"\"7\"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = std::string(R"({"name":"a","sourceTable":)") + c.value + R"(,"type":"t"})";
        if (!c.ok) {
            EXPECT_THROW(decodeJson<QueryResult::Column>(text), DecodeError);
            continue;
        }
        const auto column = decodeJson<QueryResult::Column>(text);
        EXPECT_EQ(column.sourceTable, c.expected);
        EXPECT_EQ(decodeJson<QueryResult::Column>(encodeJson(column)), column);
    }
    EXPECT_EQ(encodeJson(QueryResult::Column{"a", "t"}), R"({"name":"a","type":"t"})");
}

TEST(QueryResultCoding, RefusesMissingParts) {
    for (const char* text : {
             R"({"durationMs":0,"ranAt":"2025-01-02T03:04:05.006Z","rows":[]})",
             R"({"columns":[],"ranAt":"2025-01-02T03:04:05.006Z","rows":[]})",
             R"({"columns":[],"durationMs":0,"ranAt":"2025-01-02T03:04:05.006Z","rows":[[1]]})",
             R"({"columns":[{"name":"a","references":{"schema":"s","table":"t"},"type":"t"}],"durationMs":0,)"
             R"("ranAt":"2025-01-02T03:04:05.006Z","rows":[]})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<QueryResult>(text), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
