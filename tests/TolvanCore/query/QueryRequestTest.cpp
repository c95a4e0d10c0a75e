#include "TolvanCore/query/QueryRequest.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

const Uuid kPreviewID = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

TEST(QueryRequest, RoundTripsAgainstGoldenText) {
    using Params = std::vector<std::optional<std::string>>;
    const QueryRequest full{"update t set a = $1 where id = $2", 1000, 50, Params{"x", std::nullopt},
                            WriteRun{kPreviewID}};
    EXPECT_EQ(encodeJson(full), R"({"limit":50,"maxRows":1000,"params":["x",null],)"
                                R"("sql":"update t set a = $1 where id = $2",)"
                                R"("write":{"apply":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}})");
    const QueryRequest cases[] = {
        full,
        {"select 1", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"select $1", std::nullopt, std::nullopt, Params{}, WriteRun{}},
        {"", 0, 0, Params{std::nullopt, ""}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(encodeJson(c));
        EXPECT_EQ(decodeJson<QueryRequest>(encodeJson(c)), c);
    }
}

TEST(QueryRequest, OptionalKeys) {
    const auto bare = decodeJson<QueryRequest>(R"({"sql":"select 1"})");
    EXPECT_FALSE(bare.maxRows || bare.limit || bare.params || bare.write);
    EXPECT_EQ(encodeJson(bare), R"({"sql":"select 1"})");
    EXPECT_EQ(decodeJson<QueryRequest>(R"({"sql":"s","params":null})").params, std::nullopt);
    EXPECT_EQ(decodeJson<QueryRequest>(R"({"sql":"s","params":[]})").params, std::vector<std::optional<std::string>>{});
    // An empty write marker asks for a preview (or a direct write).
    EXPECT_EQ(encodeJson(WriteRun{}), "{}");
    EXPECT_EQ(decodeJson<WriteRun>("{}"), WriteRun{});
    for (const char* text : {R"({})", R"({"sql":1})", R"({"sql":"s","params":[1]})", R"({"sql":"s","limit":"5"})",
                             R"({"sql":"s","write":{"apply":"not-a-uuid"}})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<QueryRequest>(text), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
