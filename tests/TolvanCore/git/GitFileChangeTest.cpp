/*
 * Checks the record of one changed file, the summary that adds such records up, and the names of
 * the diff parts. Reading is tolerant in one place, where an unknown status name becomes a
 * modification, and strict for diff parts. A missing line count carries meaning: it marks a
 * tracked file as binary and adds nothing to the sums.
 */
#include "TolvanCore/git/GitFileChange.h"

#include <gtest/gtest.h>

#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

using Status = GitFileChange::Status;

TEST(GitFileChange, WireText) {
    // The old path comes second in the initializer, after the new one. Swapping them would still
    // compile, as both are text.
    test::expectWireText(GitFileChange{"b.txt", "a.txt", Status::Renamed, 3, 1, false},
                         R"({"additions":3,"deletions":1,"oldPath":"a.txt","path":"b.txt","status":"renamed",)"
                         R"("untracked":false})");
    // "untracked" may be missing on read but is always written.
    const auto bare = decodeJson<GitFileChange>(R"({"path":"x","status":"typeChanged"})");
    EXPECT_EQ(bare, (GitFileChange{"x", std::nullopt, Status::TypeChanged, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(encodeJson(bare), R"({"path":"x","status":"typeChanged","untracked":false})");
    // Null reads like a missing key, as false.
    EXPECT_FALSE(decodeJson<GitFileChange>(R"({"path":"x","status":"added","untracked":null})").untracked);
    test::expectRoundTrips<GitFileChange>({
        {"n", std::nullopt, Status::Added, 0, 0, true},
        {"d", std::nullopt, Status::Deleted, std::nullopt, 5, false},
        {"c", "o", Status::Copied, 1, 2, false},
        {"m", std::nullopt, Status::Modified, 1, 0, false},
    });
}

TEST(GitFileChange, StatusReadsTolerantly) {
    const struct {
        const char* json;
        // An unknown or differently cased name falls back to Modified, so a new status does not
        // make the whole change unreadable. A value that is not a string is still an error.
        std::optional<Status> status;  // none: the read fails
    } cases[] = {
        {R"("added")", Status::Added},    {R"("copied")", Status::Copied}, {R"("unmerged")", Status::Modified},
        {R"("Added")", Status::Modified}, {R"("")", Status::Modified},     {"3", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string text = std::string(R"({"path":"p","status":)") + c.json + "}";
        if (c.status) EXPECT_EQ(decodeJson<GitFileChange>(text).status, *c.status);
        else EXPECT_THROW(decodeJson<GitFileChange>(text), DecodeError);
    }
}

TEST(GitFileChange, BinaryMeansNoCountsAndTracked) {
    GitFileChange change{"img.png", std::nullopt, Status::Modified, std::nullopt, std::nullopt, false};
    EXPECT_TRUE(change.isBinary());
    // An untracked file may simply not have been counted, so missing counts no longer mean binary.
    change.untracked = true;
    EXPECT_FALSE(change.isBinary());
    // Zero counts are counts, so a change without added or deleted lines stays a text change.
    change = {"a", std::nullopt, Status::Modified, 0, 0, false};
    EXPECT_FALSE(change.isBinary());
    EXPECT_EQ(change.id(), "a");
}

TEST(GitFileChange, StatusFromLetter) {
    const struct {
        const char* letter;
        // The text must be exactly one known capital letter. Unlike the JSON names, an unknown
        // letter gives none and not Modified, though "U" is known and maps to Modified.
        std::optional<Status> status;
    } cases[] = {
        {"A", Status::Added},  {"M", Status::Modified},    {"D", Status::Deleted},  {"R", Status::Renamed},
        {"C", Status::Copied}, {"T", Status::TypeChanged}, {"U", Status::Modified}, {"a", std::nullopt},
        {"", std::nullopt},    {"AM", std::nullopt},       {"?", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(GitFileChange::statusFromLetter(c.letter), c.status);
    }
}

TEST(GitDiffSummary, WireTextAndSums) {
    const GitDiffSummary summary{"main",
                                 "WORKTREE",
                                 true,
                                 "abc",
                                 "def",
                                 {{"a", std::nullopt, Status::Modified, 3, 1, false},
                                  {"bin", std::nullopt, Status::Modified, std::nullopt, std::nullopt, false},
                                  {"b", std::nullopt, Status::Added, 4000000000, 2, true}},
                                 {}};
    // 3 + 4000000000, more than 32 bits can hold, so the sum has to be wider. The file without
    // counts adds nothing.
    EXPECT_EQ(summary.additions(), 4000000003);
    EXPECT_EQ(summary.deletions(), 3);
    // Empty lists are written out, and the last check of this test shows why: a text without the
    // files key is refused.
    test::expectWireText(GitDiffSummary{"a", "b", false, "a", "b", {}, {}},
                         R"({"base":"a","commits":[],"files":[],"from":"a","head":"b","mergeBase":false,"to":"b"})");
    test::expectRoundTrips<GitDiffSummary>({summary});
    test::expectRefused<GitDiffSummary>(
        {R"({"base":"a","commits":[],"from":"a","head":"b","mergeBase":false,"to":"b"})"});
}

TEST(GitDiffPart, IsStrict) {
    // Covers the parts in the shared list, so one added there is checked without a change here.
    for (GitDiffPart part : kAllGitDiffParts) EXPECT_EQ(decodeJsonValue<GitDiffPart>(encodeJsonValue(part)), part);
    EXPECT_EQ(wireName(GitDiffPart::Files), "files");
    EXPECT_EQ(encodeJson(GitDiffPart::Commits), R"("commits")");
    // An unknown part has no fallback, in contrast to the file status.
    EXPECT_THROW(decodeJson<GitDiffPart>(R"("both")"), DecodeError);
}

}  // namespace
}  // namespace tolvan
