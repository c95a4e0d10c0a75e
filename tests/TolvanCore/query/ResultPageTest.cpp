// ResultPage with its ResultState, CellRef and CellValue.
#include "TolvanCore/query/ResultPage.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/query/CellValue.h"

namespace tolvan {
namespace {

const Uuid kResultID = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const Uuid kPagePreviewID = *Uuid::parse("0F0E0D0C-0B0A-4908-8706-050403020100");

ResultPage samplePage() {
    return ResultPage{kResultID,
                      {QueryResult::Column{"id", "int4", std::nullopt, 16384u, 1}, QueryResult::Column{"note", "text"}},
                      500,
                      {{"1", std::nullopt}, {"2", "abc"}},
                      {CellRef{501, 1, 70000}},
                      1200,
                      ResultState{ResultState::Complete{1200, true, 83, "SELECT 1200"}},
                      std::nullopt};
}

TEST(ResultPage, MatchesGoldenText) {
    EXPECT_EQ(
        encodeJson(samplePage()),
        R"({"bufferedRows":1200,"clipped":[{"column":1,"length":70000,"row":501}],)"
        R"("columns":[{"name":"id","sourceColumn":1,"sourceTable":16384,"type":"int4"},{"name":"note","type":"text"}],)"
        R"("offset":500,"resultID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","rows":[["1",null],["2","abc"]],)"
        R"("state":{"commandTag":"SELECT 1200","durationMs":83,"rowCount":1200,"status":"complete","truncated":true}})");
}

TEST(ResultPage, RoundTrips) {
    ResultPage running = samplePage();
    running.state = ResultState{ResultState::Running{}};
    running.clipped.clear();
    ResultPage failed = samplePage();
    failed.state = ResultState{ResultState::Failed{APIError("db_error", "relation \"x\" does not exist")}};
    ResultPage preview = samplePage();
    preview.preview = WritePreview{kPagePreviewID, true, 3, Timestamp::fromMillis(1700000000123)};
    ResultPage emptyTag = samplePage();
    emptyTag.state = ResultState{ResultState::Complete{0, false, 0, ""}};
    ResultPage byteCapped = samplePage();
    byteCapped.state = ResultState{ResultState::Complete{730565, true, 9000, "", 104857600}};
    for (const ResultPage& p : {samplePage(), running, failed, preview, emptyTag, byteCapped, ResultPage{}}) {
        SCOPED_TRACE(encodeJson(p));
        EXPECT_EQ(decodeJson<ResultPage>(encodeJson(p)), p);
    }
    EXPECT_NE(encodeJson(emptyTag).find(R"("commandTag":"")"), std::string::npos);
    EXPECT_EQ(encodeJson(running).find("preview"), std::string::npos);
    // Only a result the box's byte limit stopped names it; older boxes send no key.
    EXPECT_EQ(encodeJsonValue(byteCapped.state)["byteCap"], 104857600);
    EXPECT_FALSE(encodeJsonValue(samplePage().state).contains("byteCap"));
}

TEST(ResultPage, ClippedIsRequired) {
    Json page = encodeJsonValue(samplePage());
    page["clipped"] = Json::array();
    EXPECT_TRUE(decodeJsonValue<ResultPage>(page).clipped.empty());
    page.erase("clipped");
    EXPECT_THROW(decodeJsonValue<ResultPage>(page), DecodeError);
}

TEST(ResultState, ReadsOnlyTheKeysOfItsStatus) {
    EXPECT_TRUE(decodeJson<ResultState>(R"({"status":"running","rowCount":"x","error":5})").isRunning());
    const auto complete =
        decodeJson<ResultState>(R"({"status":"complete","rowCount":2,"truncated":false,"durationMs":7,"commandTag":"",)"
                                R"("error":{}})");
    ASSERT_NE(complete.complete(), nullptr);
    EXPECT_EQ(complete.complete()->rowCount, 2);
    const auto failed = decodeJson<ResultState>(R"({"status":"failed","error":{"code":"db_error","message":"m"}})");
    ASSERT_NE(failed.failed(), nullptr);
    EXPECT_EQ(failed.failed()->error.code, "db_error");
    EXPECT_EQ(encodeJson(ResultState{}), R"({"status":"running"})");

    for (const char* text : {R"({"status":"complete","rowCount":2,"truncated":false,"durationMs":7})",
                             R"({"status":"failed"})", R"({})", R"({"status":3})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<ResultState>(text), DecodeError);
    }
    try {
        decodeJson<ResultState>(R"({"status":"Done"})");
        FAIL() << "decoded";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.reason(), "unknown status Done");
        EXPECT_EQ(e.path(), "status");
    }
}

TEST(CellValue, NullCellHasNoKey) {
    EXPECT_EQ(encodeJson(CellValue{}), "{}");
    EXPECT_EQ(encodeJson(CellValue{"x"}), R"({"value":"x"})");
    EXPECT_EQ(decodeJson<CellValue>("{}"), CellValue{});
    EXPECT_EQ(decodeJson<CellValue>(R"({"value":null})"), CellValue{});
    EXPECT_EQ(decodeJson<CellValue>(R"({"value":""})"), CellValue{""});
    EXPECT_THROW(decodeJson<CellValue>(R"({"value":1})"), DecodeError);
    EXPECT_THROW(decodeJson<CellRef>(R"({"row":1,"column":2})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
