/*
 * Fixes the wire form of what Git actions send back: the result with its fresh status, the last
 * commit message, a conflict with its three texts, and the running operation. It also pins two
 * error code texts and the command word of each operation. The records are independent; each test
 * encodes one, compares exact text and tries bodies with missing keys.
 */
#include "TolvanCore/gitactions/GitActionResult.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitOperation.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitActionResult, WireText) {
    GitStatus status;
    status.branch = "main";
    test::expectWireText(GitActionResult{"pushed main", status},
                         R"({"message":"pushed main","status":{"branch":"main","entries":[]}})");
    test::expectRoundTrips<GitActionResult>({{"", {}}});
    // The status is required and is itself checked: the second body has the key, but its empty
    // object lacks what a status needs.
    test::expectRefused<GitActionResult>({R"({"message":"m"})", R"({"message":"m","status":{}})"});
}

TEST(GitLastMessage, WireText) {
    test::expectWireText(GitLastMessage{"fix\n\nbody"}, R"({"message":"fix\n\nbody"})");
    test::expectRefused<GitLastMessage>({"{}"});
}

TEST(GitConflict, WireText) {
    test::expectWireText(GitConflict{"a.txt", "b\n", "o\n", "t\n", "your branch", "main", false},
                         R"({"base":"b\n","binary":false,"ours":"o\n","oursLabel":"your branch","path":"a.txt",)"
                         R"("theirs":"t\n","theirsLabel":"main"})");
    // With the three texts absent their keys vanish, while path, labels and `binary` remain.
    test::expectWireText(GitConflict{"img", std::nullopt, std::nullopt, std::nullopt, "ours", "theirs", true},
                         R"({"binary":true,"oursLabel":"ours","path":"img","theirsLabel":"theirs"})");
    // Only `theirsLabel` is missing, so both labels are required even for a binary file.
    test::expectRefused<GitConflict>({R"({"binary":true,"oursLabel":"o","path":"p"})"});
}

// JSON uses camel case and the command line uses dashes, which differ only for "cherryPick" and
// "cherry-pick". The last check keeps the command word from being accepted as JSON.
TEST(GitOperation, WireTextsAndCommandWords) {
    const struct {
        GitOperation op;
        const char* text;
        const char* command;
    } cases[] = {
        {GitOperation::Merge, "merge", "merge"},
        {GitOperation::Rebase, "rebase", "rebase"},
        {GitOperation::CherryPick, "cherryPick", "cherry-pick"},
        {GitOperation::Revert, "revert", "revert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::expectWireText(c.op, std::string("\"") + c.text + "\"");
        EXPECT_EQ(commandWord(c.op), c.command);
    }
    EXPECT_THROW(decodeJson<GitOperation>(R"("cherry-pick")"), DecodeError);
}

// These texts are compared as literals so that renaming a constant's value cannot pass unnoticed.
TEST(GitErrorCodes, Texts) {
    EXPECT_EQ(leavesCommitsCode, "leaves_commits");
    EXPECT_EQ(gitMissingCode, "git_missing");
}

}  // namespace
}  // namespace tolvan
