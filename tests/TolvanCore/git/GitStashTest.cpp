/*
 * Covers stash entries and the requests that act on them. Entries, actions and new-stash requests
 * go through the general JSON coding, while the body of a stash request has its own stricter
 * reader with its own error type. That reader accepts either no hash at all or one well-formed
 * hash, and refuses anything else instead of ignoring it. The display text is derived from the
 * subject and is not sent.
 */
#include "TolvanCore/git/GitStash.h"

#include <gtest/gtest.h>

#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitactions/GitStashRequest.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitStash, WireText) {
    test::expectWireText(GitStash{0, "On main: wip", "2025-03-01T09:30:00+01:00", std::string(40, 'a')},
                         R"({"date":"2025-03-01T09:30:00+01:00","hash":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",)"
                         R"("index":0,"subject":"On main: wip"})");
    test::expectWireText(GitStash{3, "WIP on x", "d", std::nullopt}, R"({"date":"d","index":3,"subject":"WIP on x"})");
    // The index must be a JSON number: the text "0" is refused, not converted.
    test::expectRefused<GitStash>({R"({"date":"d","subject":"s"})", R"({"date":"d","index":"0","subject":"s"})"});
    // The id is the index, so it names a position in the list, not a particular stash.
    EXPECT_EQ((GitStash{3, "", "", std::nullopt}.id()), 3);
}

TEST(GitStash, DisplayText) {
    // A subject that starts with "On " is split at its first ": ", so "On feature/x: a: b" gives
    // the message "a: b" and the branch "feature/x". Without that separator, or with another start
    // such as "WIP on" or a small "on", the subject is shown unchanged.
    const struct {
        const char* subject;
        const char* message;
    } cases[] = {
        {"On main: wip", "wip (main)"},   {"On feature/x: a: b", "a: b (feature/x)"},
        {"On main", "On main"},           {"WIP on main: 1a2b3c4 fix", "WIP on main: 1a2b3c4 fix"},
        {"on main: wip", "on main: wip"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        EXPECT_EQ((GitStash{0, c.subject, "", std::nullopt}.message()), c.message);
    }
    EXPECT_EQ(stashMessageBeforeSwitch("main"), "tolvanbox: before switching to main");
}

TEST(GitStashAction, WireTexts) {
    const std::pair<GitStashAction, const char*> cases[] = {
        {GitStashAction::Apply, "apply"}, {GitStashAction::Pop, "pop"}, {GitStashAction::Drop, "drop"}};
    for (const auto& [action, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(wireName(action), text);
        test::expectWireText(action, std::string("\"") + text + "\"");
    }
    // Unknown actions throw and do not fall back to one of the three known ones.
    EXPECT_THROW(decodeJson<GitStashAction>(R"("clear")"), DecodeError);
}

TEST(GitNewStashRequest, WireText) {
    EXPECT_EQ(encodeJson(GitNewStashRequest{std::nullopt, true}), R"({"includeUntracked":true})");
    EXPECT_EQ(encodeJson(GitNewStashRequest{"wip", false}), R"({"includeUntracked":false,"message":"wip"})");
    EXPECT_EQ(decodeJson<GitNewStashRequest>(R"({"message":"m","includeUntracked":false})").message, "m");
    // The message may be left out, but includeUntracked has to be stated.
    test::expectRefused<GitNewStashRequest>({R"({"message":"wip"})"});
}

TEST(GitStashRequest, StrictBodyReader) {
    // Git object names have 40 hex digits with SHA-1 and 64 with SHA-256, and the reader takes
    // exactly these lengths.
    const std::string hash40(40, 'a');
    const std::string hash64 = std::string(63, '0') + "f";
    // The refused bodies miss the rule by one step each: 39 or 41 digits, a capital A, the non-hex
    // letter g, an extra key or another key name. A vertical tab is refused because it is not JSON
    // whitespace, unlike the blanks in the second case.
    const struct {
        std::string body;
        std::optional<std::string> hash;  // for accepted bodies
        bool accepted;
    } cases[] = {
        {"", std::nullopt, true},
        {" \n\r\t ", std::nullopt, true},
        {"{}", std::nullopt, true},
        {" { } ", std::nullopt, true},
        {R"({"hash":")" + hash40 + "\"}", hash40, true},
        {R"({"hash":")" + hash64 + "\"}", hash64, true},
        {R"({"hash":")" + std::string(39, 'a') + "\"}", std::nullopt, false},
        {R"({"hash":")" + std::string(41, 'a') + "\"}", std::nullopt, false},
        {R"({"hash":")" + std::string(39, 'a') + "A\"}", std::nullopt, false},
        {R"({"hash":")" + std::string(39, 'a') + "g\"}", std::nullopt, false},
        {R"({"hash":null})", std::nullopt, false},
        {R"({"hash":1})", std::nullopt, false},
        {R"({"hash":")" + hash40 + R"(","index":0})", std::nullopt, false},
        {R"({"id":")" + hash40 + "\"}", std::nullopt, false},
        {"[]", std::nullopt, false},
        {"null", std::nullopt, false},
        {"\"" + hash40 + "\"", std::nullopt, false},
        {"{", std::nullopt, false},
        {"\v", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        if (c.accepted) EXPECT_EQ(GitStashRequest::hashFromBody(c.body), c.hash);
        else EXPECT_THROW(GitStashRequest::hashFromBody(c.body), StashBodyError);
    }
    // A request without a hash is written as an empty object, which the reader above accepts.
    EXPECT_EQ(encodeJson(GitStashRequest{}), "{}");
    EXPECT_EQ(encodeJson(GitStashRequest{hash40}), R"({"hash":")" + hash40 + "\"}");
}

}  // namespace
}  // namespace tolvan
