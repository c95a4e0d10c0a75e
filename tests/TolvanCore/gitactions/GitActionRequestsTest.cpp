// The request bodies of Git actions and their enumerations: every key is
// required unless marked optional, and no missing flag is taken as false.
#include <gtest/gtest.h>

#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationRequest.h"
#include "TolvanCore/gitactions/GitPullRequest.h"
#include "TolvanCore/gitactions/GitPushRequest.h"
#include "TolvanCore/gitactions/GitRemoveWorktreeRequest.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/gitactions/GitUpdateBranchRequest.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

// `unknown` is raw JSON and must bring its own quotes, while the table holds bare texts that get
// their quotes added here. That lets a caller pass a string, a number or any other value that has
// to be refused.
template <class E>
void expectEnumTexts(const std::vector<std::pair<E, std::string>>& table, const char* unknown) {
    for (const auto& [value, text] : table) {
        SCOPED_TRACE(text);
        // The bare name and the JSON text are checked apart because they come from separate
        // functions and could drift from each other.
        EXPECT_EQ(wireName(value), text);
        test::expectWireText(value, "\"" + text + "\"");
    }
    EXPECT_THROW(decodeJson<E>(unknown), DecodeError);
}

// Each refused text is a near miss: Git's own spelling "ff-only" for "ffOnly", a capital letter in
// "Stash", or a plausible word such as "reset" that is not in the enumeration. Matching is thus
// exact in spelling and case.
TEST(GitActionEnums, WireTexts) {
    expectEnumTexts<GitPullMode>(
        {{GitPullMode::FfOnly, "ffOnly"}, {GitPullMode::Rebase, "rebase"}, {GitPullMode::Merge, "merge"}},
        R"("ff-only")");
    expectEnumTexts<GitDirtySwitch>(
        {{GitDirtySwitch::Refuse, "refuse"}, {GitDirtySwitch::Stash, "stash"}, {GitDirtySwitch::Carry, "carry"}},
        R"("Stash")");
    expectEnumTexts<GitStageCommand>({{GitStageCommand::Stage, "stage"},
                                      {GitStageCommand::Unstage, "unstage"},
                                      {GitStageCommand::Discard, "discard"}},
                                     R"("reset")");
    expectEnumTexts<GitOperationAction>({{GitOperationAction::Continue, "continue"},
                                         {GitOperationAction::Abort, "abort"},
                                         {GitOperationAction::Skip, "skip"}},
                                        R"("quit")");
    expectEnumTexts<GitConflictSide>({{GitConflictSide::Ours, "ours"}, {GitConflictSide::Theirs, "theirs"}},
                                     R"("base")");
    // The count makes a newly added mode fail here until the test is brought up to date, and the
    // next check holds `FfOnly` in first place.
    EXPECT_EQ(std::size(kAllGitPullModes), 3u);
    EXPECT_EQ(kAllGitPullModes[0], GitPullMode::FfOnly);
    // A mode is not readable by its position, so "0" does not stand for the first one.
    EXPECT_THROW(decodeJson<GitPullMode>("0"), DecodeError);
}

// Reads back what it writes, compared by wire text: request records only travel.
template <class T>
void expectBody(const T& value, const std::string& golden) {
    // The two checks cover both directions: the first pins what is written, the second shows that
    // reading the golden text loses nothing that would be written again. No equality operator is
    // needed on the request type.
    EXPECT_EQ(encodeJson(value), golden);
    EXPECT_EQ(encodeJson(decodeJson<T>(golden)), golden);
}

// Optionals that hold no value leave out their key, but an explicit false is written. The two
// switch requests show the difference: one has no `detach` key and the other has "detach":false.
TEST(GitActionRequests, WireTexts) {
    expectBody(GitPullRequest{GitPullMode::Rebase}, R"({"mode":"rebase"})");
    expectBody(GitUpdateBranchRequest{"dev"}, R"({"branch":"dev"})");
    expectBody(GitPushRequest{true}, R"({"force":true})");
    expectBody(GitSwitchRequest{"dev", GitDirtySwitch::Carry, std::nullopt, std::nullopt},
               R"({"branch":"dev","dirty":"carry"})");
    // The fields are given in declaration order, and the output sorts the keys by name.
    // `leaveCommits` is the third value here and the last key in the text.
    expectBody(GitSwitchRequest{"1a2b3c4", GitDirtySwitch::Stash, true, false},
               R"({"branch":"1a2b3c4","detach":false,"dirty":"stash","leaveCommits":true})");
    expectBody(GitNewBranchRequest{"x", std::nullopt, false}, R"({"name":"x","switchTo":false})");
    expectBody(GitNewBranchRequest{"x", "main", true}, R"({"from":"main","name":"x","switchTo":true})");
    expectBody(GitNewWorktreeRequest{"login", true, "main"}, R"({"branch":"login","from":"main","newBranch":true})");
    expectBody(GitStageRequest{GitStageCommand::Discard, {"a", "b"}, std::nullopt},
               R"({"command":"discard","paths":["a","b"]})");
    expectBody(GitStageRequest{GitStageCommand::Stage, {"a"}, GitHunkRange{10, 2, 10, 3}},
               R"({"command":"stage","hunk":{"newCount":3,"newStart":10,"oldCount":2,"oldStart":10},"paths":["a"]})");
    // Line breaks in the message must come out as JSON escapes; in the raw literal \n is two
    // characters.
    expectBody(GitCommitRequest{"fix\n\nbody", false, true}, R"({"amend":false,"message":"fix\n\nbody","push":true})");
    expectBody(GitResolveRequest{"a", std::nullopt}, R"({"path":"a"})");
    expectBody(GitResolveRequest{"a", GitConflictSide::Theirs}, R"({"path":"a","take":"theirs"})");
    expectBody(GitOperationRequest{GitOperationAction::Skip}, R"({"action":"skip"})");
    expectBody(GitRemoveWorktreeRequest{false}, R"({"force":false})");
    expectBody(GitDeleteBranchRequest{"old", true}, R"({"force":true,"name":"old"})");
}

// A client may send null instead of leaving the key out. Both must end as an empty optional,
// because the request could otherwise carry a flag that nobody set.
TEST(GitActionRequests, NullOptionalsReadAsAbsent) {
    const auto request =
        decodeJson<GitSwitchRequest>(R"({"branch":"dev","detach":null,"dirty":"refuse","leaveCommits":null})");
    EXPECT_EQ(request.leaveCommits, std::nullopt);
    EXPECT_EQ(request.detach, std::nullopt);
    // An empty `paths` list is accepted by the decoder, so whoever handles a stage request has to
    // deal with it.
    EXPECT_EQ(decodeJson<GitStageRequest>(R"({"command":"stage","hunk":null,"paths":[]})").hunk, std::nullopt);
}

// Most bodies here drop a single key, so a failure points at that key. The rest give a wrong type
// or an unknown text: "yes" is not turned into a boolean, and null does not satisfy a required
// flag.
TEST(GitActionRequests, RefuseMissingFlagsAndUnknownTexts) {
    test::expectRefused<GitNewBranchRequest>({R"({"name":"x"})", R"({"name":"x","switchTo":null})"});
    test::expectRefused<GitPushRequest>({"{}", R"({"force":"yes"})"});
    test::expectRefused<GitPullRequest>({"{}", R"({"mode":"ff"})"});
    test::expectRefused<GitSwitchRequest>({R"({"branch":"dev"})", R"({"dirty":"refuse"})"});
    test::expectRefused<GitNewWorktreeRequest>({R"({"branch":"b"})"});
    // The third body is complete except for `oldStart` inside the hunk. An optional hunk may be
    // absent, but once present it must be whole.
    test::expectRefused<GitStageRequest>(
        {R"({"command":"stage"})", R"({"paths":[]})",
         R"({"command":"stage","hunk":{"newCount":1,"newStart":1,"oldCount":1},"paths":[]})"});
    // The first body lacks `push` and the second `amend`, so a commit request has to state both
    // choices.
    test::expectRefused<GitCommitRequest>({R"({"amend":false,"message":"m"})", R"({"message":"m","push":false})"});
    // `take` may be absent, but a present value has to be a known side; "mine" is not read as no
    // choice.
    test::expectRefused<GitResolveRequest>({R"({"take":"ours"})", R"({"path":"a","take":"mine"})"});
    test::expectRefused<GitOperationRequest>({"{}"});
    test::expectRefused<GitRemoveWorktreeRequest>({"{}"});
    test::expectRefused<GitDeleteBranchRequest>({R"({"name":"x"})", R"({"force":true})"});
    test::expectRefused<GitUpdateBranchRequest>({"{}"});
}

TEST(GitHunkRange, RoundTrips) { test::expectRoundTrips<GitHunkRange>({{0, 0, 1, 5}, {7, 3, 7, 0}}); }

}  // namespace
}  // namespace tolvan
