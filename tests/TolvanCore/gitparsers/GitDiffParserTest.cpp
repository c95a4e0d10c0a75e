#include "TolvanCore/gitparsers/GitDiffParser.h"

#include <gtest/gtest.h>

#include "tests/support/GitFixtures.h"

namespace tolvan {
namespace {

using namespace std::string_literals;
using Kind = GitDiffLine::Kind;
using Status = GitFileChange::Status;

GitDiffLine added(std::string text, std::int64_t n) { return {Kind::Added, std::move(text), std::nullopt, n, false}; }
GitDiffLine removed(std::string text, std::int64_t o) {
    return {Kind::Removed, std::move(text), o, std::nullopt, false};
}
GitDiffLine context(std::string text, std::int64_t o, std::int64_t n) {
    return {Kind::Context, std::move(text), o, n, false};
}

GitFileDiff parse(std::string_view text, std::int64_t limit = 20000) {
    return GitDiffParser::parse(text, "f", std::nullopt, limit);
}

TEST(GitDiffParser, ReadsTwoHunksOfARealDiff) {
    const GitFileDiff diff =
        GitDiffParser::parse(testing::gitFixture("diff-two-hunks.txt"), "letters.txt", "old.txt", 20000);
    EXPECT_EQ(diff.path, "letters.txt");
    EXPECT_EQ(diff.oldPath, "old.txt");
    EXPECT_FALSE(diff.isBinary);
    EXPECT_FALSE(diff.truncated);
    ASSERT_EQ(diff.hunks.size(), 2u);
    const GitHunk& first = diff.hunks[0];
    EXPECT_EQ(first.header, "@@ -1,4 +1,4 @@");
    EXPECT_EQ(first.lines, (std::vector<GitDiffLine>{removed("a", 1), added("A", 1), context("b", 2, 2),
                                                     context("c", 3, 3), context("d", 4, 4)}));
    const GitHunk& second = diff.hunks[1];
    EXPECT_EQ(second.header, "@@ -15,6 +15,7 @@ H");
    EXPECT_EQ((std::array{second.oldStart, second.oldCount, second.newStart, second.newCount}),
              (std::array<std::int64_t, 4>{15, 6, 15, 7}));
    GitDiffLine last = added("eleven", 21);
    last.noNewline = true;
    EXPECT_EQ(second.lines, (std::vector<GitDiffLine>{context("7", 15, 15), context("8", 16, 16), context("9", 17, 17),
                                                      removed("10", 18), added("ten", 18), context("11", 19, 19),
                                                      context("12", 20, 20), last}));
    EXPECT_FALSE(diff.needsNewLines());  // the last line has no newline
}

TEST(GitDiffParser, ReadsNewDeletedBinaryAndCrlfFiles) {
    const GitFileDiff fresh = parse(testing::gitFixture("diff-new-file.txt"));
    ASSERT_EQ(fresh.hunks.size(), 1u);
    EXPECT_EQ(fresh.hunks[0].oldStart, 0);
    EXPECT_EQ(fresh.hunks[0].oldCount, 0);
    EXPECT_EQ(fresh.hunks[0].lines, (std::vector<GitDiffLine>{added("brand", 1), added("new", 2)}));

    // "@@ -1 +0,0 @@": a count left out is 1.
    const GitFileDiff gone = parse(testing::gitFixture("diff-deleted.txt"));
    ASSERT_EQ(gone.hunks.size(), 1u);
    EXPECT_EQ(
        (std::array{gone.hunks[0].oldStart, gone.hunks[0].oldCount, gone.hunks[0].newStart, gone.hunks[0].newCount}),
        (std::array<std::int64_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(gone.hunks[0].lines, std::vector<GitDiffLine>{removed("keep me", 1)});

    for (const char* name : {"diff-binary.txt", "diff-binary-patch.txt"}) {
        SCOPED_TRACE(name);
        const GitFileDiff binary = parse(testing::gitFixture(name));
        EXPECT_TRUE(binary.isBinary);
        EXPECT_TRUE(binary.hunks.empty());
    }

    // One carriage return is dropped from each line's end.
    const GitFileDiff crlf = parse(testing::gitFixture("diff-crlf.txt"));
    ASSERT_EQ(crlf.hunks.size(), 1u);
    EXPECT_EQ(crlf.hunks[0].lines,
              (std::vector<GitDiffLine>{context("one", 1, 1), removed("two", 2), added("TWO", 2)}));
}

TEST(GitDiffParser, ReadsHeadersLinesAndLimits) {
    const struct {
        const char* name;
        std::string text;
        std::int64_t limit;
        std::vector<std::vector<GitDiffLine>> hunks;
        bool truncated;
    } cases[] = {
        {"empty text", "", 10, {}, false},
        {"numbers from the header",
         "@@ -10,3 +20,4 @@\n c\n+a\n-r\n",
         10,
         {{context("c", 10, 20), added("a", 21), removed("r", 11)}},
         false},
        {"a marker right after the header does nothing",
         "@@ -1 +1 @@\n\\ No newline\n-x\n",
         10,
         {{removed("x", 1)}},
         false},
        {"each hunk restarts its numbers",
         "@@ -1 +1 @@\n-a\n@@ -9 +7 @@\n+b\n",
         10,
         {{removed("a", 1)}, {added("b", 7)}},
         false},
        {"lines of another kind are passed over", "@@ -1 +1 @@\n\n~x\n+y\n", 10, {{added("y", 1)}}, false},
        {"three of four lines",
         "@@ -1,4 +1 @@\n-1\n-2\n-3\n-4\n",
         3,
         {{removed("1", 1), removed("2", 2), removed("3", 3)}},
         true},
        {"the empty last line meets the limit",
         "@@ -1,3 +1 @@\n-1\n-2\n-3\n",
         3,
         {{removed("1", 1), removed("2", 2), removed("3", 3)}},
         true},
        {"exactly the limit",
         "@@ -1,3 +1 @@\n-1\n-2\n-3",
         3,
         {{removed("1", 1), removed("2", 2), removed("3", 3)}},
         false},
        {"a limit of zero keeps the hunk, empty", "@@ -1 +1 @@\n-1\n", 0, {{}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GitFileDiff diff = parse(c.text, c.limit);
        ASSERT_EQ(diff.hunks.size(), c.hunks.size());
        for (std::size_t i = 0; i < c.hunks.size(); ++i) EXPECT_EQ(diff.hunks[i].lines, c.hunks[i]);
        EXPECT_EQ(diff.truncated, c.truncated);
    }

    GitFileDiff marked = parse("@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+b\n\\ No newline at end of file\n");
    ASSERT_EQ(marked.hunks.size(), 1u);
    EXPECT_TRUE(marked.hunks[0].lines[0].noNewline);
    EXPECT_TRUE(marked.hunks[0].lines[1].noNewline);
}

TEST(GitDiffParser, ReadsHunkHeaderRanges) {
    const struct {
        const char* header;
        std::array<std::int64_t, 4> ranges;
    } cases[] = {
        {"@@ -0,0 +1,3 @@", {0, 0, 1, 3}},
        {"@@ -5 +5 @@", {5, 1, 5, 1}},
        {"@@ -12,7 +14,9 @@ int main()", {12, 7, 14, 9}},
        {"@@ -x,2 +3,y @@", {0, 2, 3, 1}},
        {"@@ -4", {4, 1, 0, 0}},
        {"@@", {0, 0, 0, 0}},
        {"@@@ -1,2 -1,2 +1,3 @@@", {1, 2, 1, 2}},  // a combined diff's first two ranges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const GitFileDiff diff = parse(c.header);
        ASSERT_EQ(diff.hunks.size(), 1u);
        const GitHunk& h = diff.hunks[0];
        EXPECT_EQ(h.header, c.header);
        EXPECT_EQ((std::array{h.oldStart, h.oldCount, h.newStart, h.newCount}), c.ranges);
    }
}

TEST(GitDiffParser, ReadsTheRawAndNumstatFileListOfARealDiff) {
    const auto changes = GitDiffParser::changes(testing::gitFixture("diff-raw-numstat.z"));
    const std::vector<GitFileChange> expected = {
        {"blob.bin", std::nullopt, Status::Added, std::nullopt, std::nullopt, false},
        {"letters-copy.txt", std::nullopt, Status::Added, 8, 0, false},
        {"letters.txt", std::nullopt, Status::Modified, 1, 1, false},
        {"notes caf\xC3\xA9.txt", "notes.txt", Status::Renamed, 0, 0, false},
        {"r\xE9sum\xE9.txt", std::nullopt, Status::Added, 1, 0, false},
    };
    EXPECT_EQ(changes, expected);
    EXPECT_TRUE(changes[0].isBinary());
}

TEST(GitDiffParser, ReadsFileListsOfEveryShape) {
    const struct {
        const char* name;
        std::string nameStatus;
        std::string numstat;
        std::vector<GitFileChange> expected;
    } cases[] = {
        {"empty", "", "", {}},
        {"uncountable lines", "M\0bin\0"s, "-\t-\tbin\0"s, {{"bin", std::nullopt, Status::Modified, {}, {}, false}}},
        {"a path the numstat lacks counts zero",
         "D\0gone\0"s,
         "",
         {{"gone", std::nullopt, Status::Deleted, 0, 0, false}}},
        {"a numstat rename is keyed by the new path",
         "R087\0old\0new\0"s,
         "5\t2\t\0old\0new\0"s,
         {{"new", "old", Status::Renamed, 5, 2, false}}},
        {"a path with a tab",
         "T\0a\tb\0"s,
         "1\t0\ta\tb\0"s,
         {{"a\tb", std::nullopt, Status::TypeChanged, 1, 0, false}}},
        {"an unknown letter is a modification",
         "X\0p\0"s,
         "3\t4\tp\0"s,
         {{"p", std::nullopt, Status::Modified, 3, 4, false}}},
        {"a later numstat record wins",
         "M\0p\0"s,
         "1\t1\tp\0"
         "9\t9\tp\0"s,
         {{"p", std::nullopt, Status::Modified, 9, 9, false}}},
        {"a record without its path ends the list",
         "A\0a\0C100\0only-old"s,
         "",
         {{"a", std::nullopt, Status::Added, 0, 0, false}}},
        {"an empty item ends the list", "A\0a\0\0A\0b\0"s, "", {{"a", std::nullopt, Status::Added, 0, 0, false}}},
        {"a short numstat item is passed over",
         "M\0p\0"s,
         "7\tp\0"
         "2\t3\tp\0"s,
         {{"p", std::nullopt, Status::Modified, 2, 3, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitDiffParser::changes(c.nameStatus, c.numstat), c.expected);
    }
    EXPECT_TRUE(GitDiffParser::changes("").empty());
    // The combined form: a rename's raw record takes two paths, then numstat.
    const std::string combined =
        ":100644 100644 aaaaaaa aaaaaaa R100\0old\0new\0:100644 100644 b c M\0m\0"
        "0\t0\t\0old\0new\0"
        "4\t1\tm\0"s;
    EXPECT_EQ(GitDiffParser::changes(combined),
              (std::vector<GitFileChange>{{"new", "old", Status::Renamed, 0, 0, false},
                                          {"m", std::nullopt, Status::Modified, 4, 1, false}}));
}

}  // namespace
}  // namespace tolvan
