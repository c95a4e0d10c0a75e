/*
 * Checks that a ShellRun, a status joined with its output, survives JSON unchanged and that both
 * parts are required.
 */
#include "TolvanCore/shell/ShellRun.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(ShellRunCoding, NeedsStatusAndOutput) {
    const char* golden =
        R"({"output":{"count":0,"head":[]},"status":{"command":"ls","id":"33333333-3333-4333-8333-333333333333",)"
        R"("root":"app","startedAt":"2025-01-02T03:04:05.006Z","state":"lost","timeout":1}})";
    const auto run = decodeJson<ShellRun>(golden);
    EXPECT_EQ(run.status.state, ShellState::Lost);
    EXPECT_EQ(encodeJson(run), golden);
    // An output without a count is valid by itself, so the refusal comes from the missing status.
    EXPECT_THROW(decodeJson<ShellRun>(R"({"output":{"head":[]}})"), DecodeError);
    Json j = Json::parse(golden);
    j.erase("output");
    EXPECT_THROW(decodeJson<ShellRun>(j.dump()), DecodeError);
}

}  // namespace
}  // namespace tolvan
