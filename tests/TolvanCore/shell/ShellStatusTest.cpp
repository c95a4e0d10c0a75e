/*
 * Checks ShellStatus, the record of one shell run: its JSON form, how tolerant decoding is, and
 * the answers of isRunning and succeeded. The helper running supplies a valid status that the
 * tests take as it is or change in a few fields, so a failure points at the changed field.
 */
#include "TolvanCore/shell/ShellStatus.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Leaves state unset, so the golden text below also pins its default as running.
ShellStatus running() {
    ShellStatus s;
    s.id = *Uuid::parse("33333333-3333-4333-8333-333333333333");
    s.root = "app";
    s.dir = "web";
    s.command = "npm test";
    s.startedAt = *parseTimestamp("2025-01-02T03:04:05.006Z");
    s.timeout = 600;
    return s;
}

// Optional fields without a value, such as service, exitCode and signal, leave no key behind, not
// even a null.
TEST(ShellStatusCoding, RunningStatusWritesOnlyItsKeys) {
    const char* golden = R"({"command":"npm test","dir":"web","id":"33333333-3333-4333-8333-333333333333",)"
                         R"("root":"app","startedAt":"2025-01-02T03:04:05.006Z","state":"running","timeout":600})";
    EXPECT_EQ(encodeJson(running()), golden);
    EXPECT_EQ(decodeJson<ShellStatus>(golden), running());
}

TEST(ShellStatusCoding, RoundTrips) {
    ShellStatus ended = running();
    ended.dir.reset();
    ended.state = ShellState::TimedOut;
    ended.signal = 9;
    ended.durationMs = 3'600'000;
    ended.message = "stopped";
    ended.service = "db";
    ended.exec = "docker compose exec db sh -c ...";
    ShellStatus exited = running();
    exited.state = ShellState::Exited;
    // A negative exit code has to survive the round trip, so the field must stay signed.
    exited.exitCode = -1;
    for (const auto& s : {running(), ended, exited}) EXPECT_EQ(decodeJson<ShellStatus>(encodeJson(s)), s);
}

TEST(ShellStatusCoding, StatesAreWireTolerant) {
    const struct {
        const char* state;
        // An unknown text such as "paused" reads as Lost, so a status with an unfamiliar state can
        // still be decoded; a value that is not a text is refused.
        std::optional<ShellState> expected;  // none: refused
    } cases[] = {
        {"\"running\"", ShellState::Running},     {"\"exited\"", ShellState::Exited},
        {"\"cancelled\"", ShellState::Cancelled}, {"\"timedOut\"", ShellState::TimedOut},
        {"\"failed\"", ShellState::Failed},       {"\"lost\"", ShellState::Lost},
        {"\"paused\"", ShellState::Lost},         {"3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Json j = encodeJsonValue(running());
        j["state"] = Json::parse(c.state);
        if (c.expected) EXPECT_EQ(decodeJson<ShellStatus>(j.dump()).state, *c.expected);
        else EXPECT_THROW(decodeJson<ShellStatus>(j.dump()), DecodeError);
    }
}

TEST(ShellStatusCoding, RefusesMissingRequiredKeys) {
    for (const char* key : {"id", "root", "command", "startedAt", "state", "timeout"}) {
        SCOPED_TRACE(key);
        Json j = encodeJsonValue(running());
        j.erase(key);
        EXPECT_THROW(decodeJson<ShellStatus>(j.dump()), DecodeError);
    }
    Json j = encodeJsonValue(running());
    j["exitCode"] = nullptr;
    EXPECT_FALSE(decodeJson<ShellStatus>(j.dump()).exitCode);
    // This is 2^32, whose low 32 bits are all zero: cut down to the field's size it would read as
    // exit code 0, a success, so decoding must refuse it.
    j["exitCode"] = 4294967296ll;  // beyond 32 bits
    EXPECT_THROW(decodeJson<ShellStatus>(j.dump()), DecodeError);
}

// Success needs both the state Exited and an exit code of 0: Failed with 0 does not count, and
// neither does Exited without a code.
TEST(ShellStatus, RunningAndSucceeded) {
    const struct {
        ShellState state;
        std::optional<std::int32_t> exitCode;
        bool running;
        bool succeeded;
    } cases[] = {
        {ShellState::Running, std::nullopt, true, false},
        {ShellState::Exited, 0, false, true},
        {ShellState::Exited, 1, false, false},
        {ShellState::Exited, std::nullopt, false, false},
        {ShellState::Failed, 0, false, false},
        {ShellState::TimedOut, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(encodeJson(c.state));
        ShellStatus s = running();
        s.state = c.state;
        s.exitCode = c.exitCode;
        EXPECT_EQ(s.isRunning(), c.running);
        EXPECT_EQ(s.succeeded(), c.succeeded);
    }
}

}  // namespace
}  // namespace tolvan
