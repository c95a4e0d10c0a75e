/*
 * Covers the diff of one file from its JSON form to the questions asked of it: whether the new
 * file's line count has to be found separately, and how lines are counted in raw data. File
 * contents at a ref and the two pseudo refs are checked here as well. Builders for lines and hunks
 * keep the tables short, and the table for `needsNewLines` holds the finest rules.
 */
#include "TolvanCore/gitdiff/GitFileDiff.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitPseudoRef.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

using Kind = GitDiffLine::Kind;

// Either line number may be absent: a removed line has only an old number and an added line only a
// new one.
GitDiffLine line(Kind kind, const char* text, std::optional<std::int64_t> oldLine, std::optional<std::int64_t> newLine,
                 bool noNewline = false) {
    return {kind, text, oldLine, newLine, noNewline};
}

// Without explicit lines a hunk gets one context line that ends in a newline, so rows which do not
// care about the final line need not state it. An empty list has to be passed on purpose.
GitHunk hunk(std::int64_t oldStart, std::int64_t oldCount, std::int64_t newStart, std::int64_t newCount,
             std::vector<GitDiffLine> lines = {line(Kind::Context, "x", 1, 1)}) {
    return {"@@ -" + std::to_string(oldStart) + " +" + std::to_string(newStart) + " @@",
            oldStart,
            oldCount,
            newStart,
            newCount,
            std::move(lines)};
}

TEST(GitFileDiff, WireText) {
    const GitFileDiff diff{"a.txt",
                           std::nullopt,
                           false,
                           {{"@@ -1 +1,2 @@ f()",
                             1,
                             1,
                             1,
                             2,
                             {line(Kind::Removed, "old", 1, std::nullopt), line(Kind::Added, "new", std::nullopt, 1),
                              line(Kind::Context, "", 2, 2, true)}}},
                           false,
                           12};
    // The first literal needs the "x" delimiter because the header text ends in `f()` followed by
    // a quote, which would close a plain raw string early.
    test::expectWireText(
        diff, R"x({"hunks":[{"header":"@@ -1 +1,2 @@ f()","lines":[{"kind":"removed","noNewline":false,"oldLine":1,)x"
              R"("text":"old"},{"kind":"added","newLine":1,"noNewline":false,"text":"new"},)"
              R"({"kind":"context","newLine":2,"noNewline":true,"oldLine":2,"text":""}],"newCount":2,"newStart":1,)"
              R"("oldCount":1,"oldStart":1}],"isBinary":false,"newLines":12,"path":"a.txt","truncated":false})");
    // The second diff includes a hunk with no lines and a zero new count, which the decoder must
    // keep as it is.
    test::expectRoundTrips<GitFileDiff>({
        {"b.png", "a.png", true, {}, false, std::nullopt},
        {"c", std::nullopt, false, {hunk(0, 0, 1, 1), hunk(5, 2, 6, 0, {})}, true, std::nullopt},
    });
}

TEST(GitFileDiff, RefusesMissingKeys) {
    // The bodies lack, in order, `isBinary`, `truncated`, `hunks`, and the `oldStart` of a hunk.
    test::expectRefused<GitFileDiff>({
        R"({"hunks":[],"path":"a","truncated":false})",
        R"({"hunks":[],"isBinary":false,"path":"a"})",
        R"({"isBinary":false,"path":"a","truncated":false})",
        R"({"hunks":[{"header":"@@","lines":[],"newCount":1,"newStart":1,"oldCount":1}],"isBinary":false,)"
        R"("path":"a","truncated":false})",
    });
    test::expectRefused<GitDiffLine>({R"({"kind":"added","text":"x"})", R"({"kind":"added","noNewline":false})",
                                      R"({"kind":"added","noNewline":false,"text":"x","oldLine":1.5})"});
}

// An unknown kind is read as context instead of failing the whole diff, and since matching
// respects case, "ADDED" is unknown too. Only a text gets this leniency: a number as kind still
// throws.
TEST(GitDiffLine, KindReadsTolerantly) {
    const struct {
        const char* kind;
        Kind expected;
    } cases[] = {{"context", Kind::Context},
                 {"added", Kind::Added},
                 {"removed", Kind::Removed},
                 {"moved", Kind::Context},
                 {"ADDED", Kind::Context}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto read =
            decodeJson<GitDiffLine>(std::string(R"({"kind":")") + c.kind + R"(","noNewline":false,"text":"t"})");
        EXPECT_EQ(read.kind, c.expected);
    }
    EXPECT_THROW(decodeJson<GitDiffLine>(R"({"kind":1,"noNewline":false,"text":"t"})"), DecodeError);
}

// The count is needed when lines may follow the last hunk and the diff cannot tell how many. It is
// not needed for a binary, truncated or empty diff, for a new file whose hunk shows everything, or
// for a deleted one. A last line marked as having no newline is the end of the file, so that
// settles it as well.
TEST(GitFileDiff, NeedsNewLinesOnlyForACompleteDiffOfAFileThatStays) {
    const auto make = [](std::vector<GitHunk> hunks, bool binary = false, bool truncated = false) {
        return GitFileDiff{"f", std::nullopt, binary, std::move(hunks), truncated, std::nullopt};
    };
    // A side is missing only when both its start and its count are 0. So {0, 1, 1, 1} is not a new
    // file, and a last hunk {9, 1, 9, 0} only removes a line at 9 from a file that stays. In the
    // row with an earlier mark, the removed line lacks its newline but the added line after it has
    // one, so more may follow.
    const struct {
        const char* what;
        GitFileDiff diff;
        bool needs;
    } cases[] = {
        {"changed file", make({hunk(3, 2, 3, 3)}), true},
        {"old range starts at 0 but has lines", make({hunk(0, 1, 1, 1)}), true},
        {"last hunk without lines", make({hunk(3, 2, 3, 3), hunk(9, 1, 9, 0, {})}), true},
        {"new file", make({hunk(0, 0, 1, 4)}), false},
        {"deleted file", make({hunk(1, 4, 0, 0)}), false},
        {"new range empty only in the last hunk", make({hunk(1, 1, 1, 1), hunk(7, 1, 0, 0)}), false},
        {"binary", make({hunk(3, 2, 3, 3)}, true), false},
        {"truncated", make({hunk(3, 2, 3, 3)}, false, true), false},
        {"no hunks", make({}), false},
        {"no newline at the end", make({hunk(3, 1, 3, 1, {line(Kind::Added, "x", std::nullopt, 3, true)})}), false},
        {"no newline on an earlier line only",
         make({hunk(3, 2, 3, 2,
                    {line(Kind::Removed, "x", 3, std::nullopt, true), line(Kind::Added, "y", std::nullopt, 3)})}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.diff.needsNewLines(), c.needs);
    }
}

// The count is the number of newlines, plus one if text follows the last of them: "a\nb" has one
// newline and a tail, giving 2, while "a\n" gives 1. A carriage return does not count by itself.
// The row with a zero byte needs the explicit length 3, as the view would otherwise stop after
// "a".
TEST(GitFileDiff, CountsLines) {
    const struct {
        std::string_view data;
        std::int64_t lines;
    } cases[] = {{"", 0},   {"a", 1},    {"a\n", 1},        {"a\nb", 2},
                 {"\n", 1}, {"\n\n", 2}, {"a\r\nb\r\n", 2}, {std::string_view("a\0b", 3), 1}};
    for (const auto& c : cases) {
        // Printing through the test library escapes line breaks and the zero byte, so the trace
        // stays readable on one line.
        SCOPED_TRACE(testing::PrintToString(std::string(c.data)));
        EXPECT_EQ(GitFileDiff::lineCount(c.data), c.lines);
    }
}

TEST(GitFileContent, WireText) {
    test::expectWireText(GitFileContent{"INDEX", "a.txt", "hi\n", 3, false},
                         R"({"path":"a.txt","ref":"INDEX","size":3,"text":"hi\n","truncated":false})");
    // A file may have a size but no text, so readers must not take `size` as the length of `text`.
    test::expectRoundTrips<GitFileContent>({{"main", "b.bin", std::nullopt, 1 << 30, true}});
    // The first body lacks `size`; the second has one that is not a whole number.
    test::expectRefused<GitFileContent>({R"({"path":"a","ref":"main","truncated":false})",
                                         R"({"path":"a","ref":"main","size":-1.5,"truncated":false})"});
}

// An ordinary ref such as "HEAD" gives no value, which lets a caller tell pseudo refs from real
// ones. Lower case is not accepted, so a branch called "worktree" is not mistaken for the working
// tree.
TEST(GitPseudoRef, MatchesUpperCaseTextsOnly) {
    EXPECT_EQ(gitPseudoRefFromText("WORKTREE"), GitPseudoRef::Worktree);
    EXPECT_EQ(gitPseudoRefFromText("INDEX"), GitPseudoRef::Index);
    EXPECT_EQ(gitPseudoRefFromText("worktree"), std::nullopt);
    EXPECT_EQ(gitPseudoRefFromText("HEAD"), std::nullopt);
    // Running over the full list checks that each value's own text leads back to it.
    for (GitPseudoRef ref : kAllGitPseudoRefs) EXPECT_EQ(gitPseudoRefFromText(rawText(ref)), ref);
    EXPECT_EQ(label(GitPseudoRef::Worktree), "working tree");
    EXPECT_EQ(label(GitPseudoRef::Index), "staged");
}

}  // namespace
}  // namespace tolvan
