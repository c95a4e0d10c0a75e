#include "TolvanCore/records/ShellRunRequest.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(ShellRunRequestCoding, RoundTripsAndKeepsEmptyTexts) {
    EXPECT_EQ(encodeJson(ShellRunRequest{"app", "web", "ls", 5, "db"}),
              R"({"command":"ls","dir":"web","root":"app","service":"db","timeout":5})");
    const ShellRunRequest cases[] = {{"app", std::nullopt, "ls"}, {"app", "", "ls", std::nullopt, ""}};
    for (const auto& c : cases) EXPECT_EQ(decodeJson<ShellRunRequest>(encodeJson(c)), c);
    EXPECT_THROW(decodeJson<ShellRunRequest>(R"({"root":"app"})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
