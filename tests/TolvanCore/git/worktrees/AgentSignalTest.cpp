/*
 * Checks the signal an agent leaves about its state, and the request and result that carry such a
 * state. Reading JSON is tolerant about the state word but strict about its type and about the
 * time. Reading a state from plain text accepts exact words alone. Text is trimmed and cut when a
 * signal is made, not when it is decoded, so a stored signal comes back as it was written.
 */
#include "TolvanCore/git/worktrees/AgentSignal.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"

namespace tolvan {
namespace {

using State = AgentSignal::State;

TEST(AgentSignal, GoldenText) {
    // 1741064767000 ms is 2025-03-04 05:06:07 UTC, written with milliseconds even when they are
    // zero.
    const AgentSignal s{State::Waiting, "needs review", Timestamp::fromMillis(1741064767000)};
    const std::string golden = R"({"at":"2025-03-04T05:06:07.000Z","state":"waiting","text":"needs review"})";
    EXPECT_EQ(encodeJson(s), golden);
    EXPECT_EQ(decodeJson<AgentSignal>(golden), s);
}

TEST(AgentSignal, RoundTrips) {
    // An absent text and an empty one stay distinct here, and the blanks around the third text are
    // kept.
    const AgentSignal cases[] = {
        {State::Done, std::nullopt, Timestamp::fromMillis(0)},
        {State::Waiting, "", Timestamp::fromMillis(1)},
        {State::Working, "  kept as read\n", Timestamp::fromMillis(1741064767089)},
    };
    for (const AgentSignal& s : cases) {
        const std::string text = encodeJson(s);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<AgentSignal>(text), s);
    }
}

TEST(AgentSignal, StateReadsTolerantly) {
    // A word that is unknown or wrongly capitalised reads as Working, so it cannot pass for Done
    // or Waiting. A number, null or an array is an error.
    const struct {
        const char* json;
        std::optional<State> state;  // none: the reading fails
    } cases[] = {
        {R"("done")", State::Done},    {R"("waiting")", State::Waiting}, {R"("working")", State::Working},
        {R"("Done")", State::Working}, {R"("")", State::Working},        {R"("paused")", State::Working},
        {"1", std::nullopt},           {"null", std::nullopt},           {"[\"done\"]", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string record = std::string(R"({"at":"2025-03-04T05:06:07.089Z","state":)") + c.json + "}";
        if (c.state) {
            EXPECT_EQ(decodeJson<AgentSignal>(record).state, *c.state);
        } else {
            EXPECT_THROW(decodeJson<AgentSignal>(record), DecodeError);
        }
    }
}

TEST(AgentSignal, StateFromTextIsStrict) {
    // Each listed state must survive the way to text and back, so a new state needs both
    // directions.
    for (State s : AgentSignal::allStates) EXPECT_EQ(AgentSignal::stateFromText(AgentSignal::stateText(s)), s);
    EXPECT_FALSE(AgentSignal::stateFromText("Done"));
    EXPECT_FALSE(AgentSignal::stateFromText(""));
    // One trailing space is enough to be refused, as this reader does not trim.
    EXPECT_FALSE(AgentSignal::stateFromText("working "));
}

TEST(AgentSignal, RequiredKeys) {
    EXPECT_THROW(decodeJson<AgentSignal>(R"({"state":"done"})"), DecodeError);
    EXPECT_THROW(decodeJson<AgentSignal>(R"({"at":"2025-03-04T05:06:07.089Z"})"), DecodeError);
    // The time is refused for its missing milliseconds; the state is valid.
    EXPECT_THROW(decodeJson<AgentSignal>(R"({"at":"2025-03-04T05:06:07Z","state":"done"})"), DecodeError);
}

TEST(AgentSignal, MakeTrimsAndCuts) {
    const Timestamp at = Timestamp::fromMillis(5);
    // The letter takes one byte and the combining accent two, so counting bytes, code points or
    // whole characters gives different limits.
    const std::string accented = "e\u0301";  // one character, three bytes
    // 250 characters are 750 bytes, and the 200 kept are 600. A cut at 200 bytes would keep 66
    // characters and then split an accent in the middle.
    std::string long250;
    for (int i = 0; i < 250; ++i) long250 += accented;
    std::string first200;
    for (int i = 0; i < 200; ++i) first200 += accented;

    // Blanks include the no-break space and the paragraph separator. Text with nothing left after
    // trimming is stored as absent, not as empty.
    const struct {
        const char* name;
        std::optional<std::string> text;
        std::optional<std::string> stored;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"only spaces and line ends", " \n\r\n\u00a0\u2029 ", std::nullopt},
        {"trimmed", "\n  tests pass \r\n", "tests pass"},
        {"inner line ends kept", "a\nb", "a\nb"},
        {"250 characters keep the first 200", long250, first200},
        {"exactly 200", first200, first200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AgentSignal s = AgentSignal::make(State::Done, c.text, at);
        EXPECT_EQ(s.text, c.stored);
        EXPECT_EQ(s.state, State::Done);
        EXPECT_EQ(s.at, at);
    }
}

TEST(AgentNotify, GoldenTexts) {
    const AgentNotifyRequest request{"/src/wt-a", State::Done, "finished"};
    const std::string requestText = R"({"path":"/src/wt-a","state":"done","text":"finished"})";
    EXPECT_EQ(encodeJson(request), requestText);
    const auto back = decodeJson<AgentNotifyRequest>(requestText);
    EXPECT_EQ(back.path, request.path);
    EXPECT_EQ(back.state, request.state);
    EXPECT_EQ(back.text, request.text);
    EXPECT_EQ(encodeJson(AgentNotifyRequest{"/x", State::Working, std::nullopt}), R"({"path":"/x","state":"working"})");
    // The request reads its state as tolerantly as the signal does, but its path is required.
    EXPECT_EQ(decodeJson<AgentNotifyRequest>(R"({"path":"/x","state":"asleep"})").state, State::Working);
    EXPECT_THROW(decodeJson<AgentNotifyRequest>(R"({"state":"done"})"), DecodeError);

    // The result names both the worktree and its display name, which may differ.
    const AgentNotifyResult result{"wt-a", "feature", State::Waiting};
    const std::string resultText = R"({"name":"feature","state":"waiting","worktree":"wt-a"})";
    EXPECT_EQ(encodeJson(result), resultText);
    const auto resultBack = decodeJson<AgentNotifyResult>(resultText);
    EXPECT_EQ(resultBack.worktree, "wt-a");
    EXPECT_EQ(resultBack.name, "feature");
    EXPECT_EQ(resultBack.state, State::Waiting);
    // The name and state are there, but the worktree key is missing.
    EXPECT_THROW(decodeJson<AgentNotifyResult>(R"({"name":"n","state":"done"})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
