#include "TolvanCore/records/ShellOutput.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(ShellLineCoding, ErrorFlagIsWrittenOnlyWhenSet) {
    EXPECT_EQ(encodeJson(ShellLine{"out", false}), R"({"t":"out"})");
    EXPECT_EQ(encodeJson(ShellLine{"err", true}), R"({"e":true,"t":"err"})");
    EXPECT_EQ(decodeJson<ShellLine>(R"({"e":null,"t":"x"})"), (ShellLine{"x", false}));
    EXPECT_THROW(decodeJson<ShellLine>(R"({"e":true})"), DecodeError);
}

TEST(ShellOutputCoding, EmptyOutputWritesCountAndHead) {
    EXPECT_EQ(encodeJson(ShellOutput{}), R"({"count":0,"head":[]})");
}

TEST(ShellOutputCoding, WritesOnlyTheLiveTail) {
    ShellOutput out;
    out.head = {{"a", false}};
    out.tailStore = {{"dropped", false}, {"b", true}};
    out.tailStart = 1;
    out.cutLines = 1;
    out.cutBytes = 8;
    out.count = 3;
    const char* golden = R"({"count":3,"cutBytes":8,"cutLines":1,"head":[{"t":"a"}],"tail":[{"e":true,"t":"b"}]})";
    EXPECT_EQ(encodeJson(out), golden);
    const auto back = decodeJson<ShellOutput>(golden);
    EXPECT_EQ(back, out);  // storage details take no part in equality
    EXPECT_EQ(back.tailStart, 0u);
    EXPECT_EQ(back.headBytes, 2);
    EXPECT_EQ(back.tailBytes, 2);
}

TEST(ShellOutputCoding, FillsMissingCounts) {
    const struct {
        const char* text;
        std::int64_t count;
        std::int64_t cutLines;
    } cases[] = {
        {R"({"head":[{"t":"1"},{"t":"2"},{"t":"3"}]})", 3, 0},
        {R"({"cutBytes":5,"cutLines":2,"head":[{"t":"1"}],"tail":[{"t":"9"}]})", 4, 2},
        {R"({"count":null,"head":null,"tail":null})", 0, 0},
        {R"({"count":10,"head":[]})", 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto out = decodeJson<ShellOutput>(c.text);
        EXPECT_EQ(out.count, c.count);
        EXPECT_EQ(out.cutLines, c.cutLines);
    }
}

}  // namespace
}  // namespace tolvan
