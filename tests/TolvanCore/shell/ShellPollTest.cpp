/*
 * Checks the JSON of ShellPoll, which carries a run's status together with a numbered batch of its
 * output lines. One sample from poll serves the golden text, the round trips and the missing-key
 * cases.
 */
#include "TolvanCore/shell/ShellPoll.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

ShellPoll poll() {
    ShellPoll p;
    p.status.id = *Uuid::parse("44444444-4444-4444-8444-444444444444");
    p.status.root = "app";
    p.status.command = "make";
    p.status.startedAt = *parseTimestamp("2025-01-02T03:04:05.006Z");
    p.status.state = ShellState::Exited;
    p.status.exitCode = 0;
    p.status.timeout = 600;
    p.from = 7;
    p.lines = {{"ok", false}, {"warn", true}};
    // Two lines from number 7 on make 9 the number to go on with.
    p.next = 9;
    p.cutLines = 5;
    p.cutBytes = 60;
    return p;
}

TEST(ShellPollCoding, GoldenRoundTripsAndRequiresEveryKey) {
    const char* golden =
        R"({"cutBytes":60,"cutLines":5,"from":7,"lines":[{"t":"ok"},{"e":true,"t":"warn"}],"next":9,)"
        R"("status":{"command":"make","exitCode":0,"id":"44444444-4444-4444-8444-444444444444","root":"app",)"
        R"("startedAt":"2025-01-02T03:04:05.006Z","state":"exited","timeout":600}})";
    EXPECT_EQ(encodeJson(poll()), golden);
    ShellPoll empty = poll();
    // Empty lists and zero counts still have to be written, because the decoder refuses a text
    // without their keys.
    empty.lines.clear();
    empty.from = empty.next = 0;
    empty.cutLines = empty.cutBytes = 0;
    for (const auto& p : {poll(), empty}) EXPECT_EQ(decodeJson<ShellPoll>(encodeJson(p)), p);
    for (const char* key : {"status", "from", "lines", "next", "cutLines", "cutBytes"}) {
        SCOPED_TRACE(key);
        // Parsing afresh for each key leaves out just one at a time.
        Json j = Json::parse(golden);
        j.erase(key);
        EXPECT_THROW(decodeJson<ShellPoll>(j.dump()), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
