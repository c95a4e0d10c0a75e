/*
 * Checks two readers of git's diff output. parse turns the patch of one file into hunks whose
 * lines carry a kind, a text and line numbers, and it reads the combined diff of an unmerged file
 * as a patch against our side. changes merges a NUL-separated list of files with their line counts
 * into one entry per path. Captured output covers the ordinary forms, and texts written out in
 * tables cover limits, odd lines and records that are cut short.
 */
#include "TolvanCore/gitparsers/GitDiffParser.h"

#include <gtest/gtest.h>

#include "tests/support/GitFixtures.h"

namespace tolvan {
namespace {

using namespace std::string_literals;
using Kind = GitDiffLine::Kind;
using Status = GitFileChange::Status;

// The three builders fix which numbers a line carries: an added line has only its place in the new
// text, a removed line only its place in the old one, and a context line has both, given in the
// order old, new.
GitDiffLine added(std::string text, std::int64_t n) { return {Kind::Added, std::move(text), std::nullopt, n, false}; }
GitDiffLine removed(std::string text, std::int64_t o) {
    return {Kind::Removed, std::move(text), o, std::nullopt, false};
}
GitDiffLine context(std::string text, std::int64_t o, std::int64_t n) {
    return {Kind::Context, std::move(text), o, n, false};
}

// For cases that look only at hunks and flags: the path is a fixed "f", there is no old path, and
// the default limit is far above the few lines they hold.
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
    // The header is kept whole, including the text git puts after the second "@@", while the four
    // numbers are also read out of it.
    EXPECT_EQ(second.header, "@@ -15,6 +15,7 @@ H");
    EXPECT_EQ((std::array{second.oldStart, second.oldCount, second.newStart, second.newCount}),
              (std::array<std::int64_t, 4>{15, 6, 15, 7}));
    // The builders leave the flag false, so it has to be set by hand on the one line expected to
    // carry it. That line is number 21, since the new side runs from 15 for 7 lines; the old side
    // ends at 20.
    GitDiffLine last = added("eleven", 21);
    last.noNewline = true;
    EXPECT_EQ(second.lines, (std::vector<GitDiffLine>{context("7", 15, 15), context("8", 16, 16), context("9", 17, 17),
                                                      removed("10", 18), added("ten", 18), context("11", 19, 19),
                                                      context("12", 20, 20), last}));
    EXPECT_FALSE(diff.needsNewLines());  // the last line has no newline
}

TEST(GitDiffParser, ReadsNewDeletedBinaryAndCrlfFiles) {
    const GitFileDiff fresh = parse(testing::gitFixture("diff-new-file.txt"));
    // ASSERT rather than EXPECT, because the lines after it index the first hunk and would read
    // past the end of an empty list.
    ASSERT_EQ(fresh.hunks.size(), 1u);
    // A side without lines is written as start 0 and count 0.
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
        // One inner list per hunk, so {} expects no hunk at all, while {{}} expects one hunk
        // without lines, which is what a limit of zero leaves.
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
        // The counts have to agree first, since the loop uses one index for both lists.
        ASSERT_EQ(diff.hunks.size(), c.hunks.size());
        for (std::size_t i = 0; i < c.hunks.size(); ++i) EXPECT_EQ(diff.hunks[i].lines, c.hunks[i]);
        EXPECT_EQ(diff.truncated, c.truncated);
    }

    // A marker flags the line right before it, removed or added, and makes no entry of its own:
    // "b" stays at index 1 although a marker stands between it and "a".
    GitFileDiff marked = parse("@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+b\n\\ No newline at end of file\n");
    ASSERT_EQ(marked.hunks.size(), 1u);
    EXPECT_TRUE(marked.hunks[0].lines[0].noNewline);
    EXPECT_TRUE(marked.hunks[0].lines[1].noNewline);
}

// An unmerged file's diff against the index is git's combined diff, one
// sign column per side; it reads as the patch of the working tree against
// our side, with that side's and the result's line numbers.
TEST(GitDiffParser, ReadsACombinedDiffAsThePatchAgainstOurSide) {
    // The first sign column compares the result with our side, the second with the other side. "
    // +main" is blank in the first, so our side already has the line and it reads as context. "+
    // stashed" has its plus there, so it is an addition. "++" lines, such as the markers, are in
    // neither side.
    const std::string conflict =
        "diff --cc a.txt\n"
        "index d1579ed,7563954..0000000\n"
        "--- a/a.txt\n"
        "+++ b/a.txt\n"
        "@@@ -1,6 -1,6 +1,10 @@@\n"
        "  1\n"
        "  2\n"
        "++<<<<<<< Updated upstream\n"
        " +main\n"
        "++=======\n"
        "+ stashed\n"
        "++>>>>>>> Stashed changes\n"
        "  4\n"
        "  5\n"
        "  6\n";
    const struct {
        const char* name;
        std::string text;
        std::int64_t limit;
        std::vector<std::vector<GitDiffLine>> hunks;
        bool truncated;
    } cases[] = {
        {"a stopped merge's markers",
         conflict,
         20000,
         {{context("1", 1, 1), context("2", 2, 2), added("<<<<<<< Updated upstream", 3), context("main", 3, 4),
           added("=======", 5), added("stashed", 6), added(">>>>>>> Stashed changes", 7), context("4", 4, 8),
           context("5", 5, 9), context("6", 6, 10)}},
         false},
        {"a line only the other side had is not in the patch",
         "@@@ -3,3 -3,3 +3,2 @@@\n  a\n -theirs\n- ours\n--both\n  z\n",
         10,
         {{context("a", 3, 3), removed("ours", 4), removed("both", 5), context("z", 6, 4)}},
         false},
        {"a line changed on both sides against ours",
         "@@@ -1,1 -1,1 +1,1 @@@\n- old\n +other\n++new\n",
         10,
         {{removed("old", 1), context("other", 2, 1), added("new", 2)}},
         false},
        {"signs of another kind are passed over", "@@@ -1 -1 +1 @@@\n+~x\n+\nx+a\n++y\n", 10, {{added("y", 1)}}, false},
        {"the limit counts the lines taken",
         "@@@ -1 -1 +1,3 @@@\n -t\n++a\n++b\n++c\n",
         2,
         {{added("a", 1), added("b", 2)}},
         true},
        {"three sides", "@@@@ -1 -1 -1 +1 @@@@\n+++x\n  +y\n", 10, {{added("x", 1), context("y", 1, 2)}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GitFileDiff diff = parse(c.text, c.limit);
        ASSERT_EQ(diff.hunks.size(), c.hunks.size());
        for (std::size_t i = 0; i < c.hunks.size(); ++i) EXPECT_EQ(diff.hunks[i].lines, c.hunks[i]);
        EXPECT_EQ(diff.truncated, c.truncated);
    }
    const GitFileDiff diff = parse(conflict);
    ASSERT_EQ(diff.hunks.size(), 1u);
    EXPECT_EQ(diff.hunks[0].header, "@@@ -1,6 -1,6 +1,10 @@@");
    EXPECT_EQ(
        (std::array{diff.hunks[0].oldStart, diff.hunks[0].oldCount, diff.hunks[0].newStart, diff.hunks[0].newCount}),
        (std::array<std::int64_t, 4>{1, 6, 1, 10}));
    // True here, where no line is marked as lacking its newline, and false for the real diff
    // above, whose last line is.
    EXPECT_TRUE(diff.needsNewLines());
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
        {"@@@ -1,2 -1,2 +1,3 @@@", {1, 2, 1, 3}},  // a combined diff: our side and the result
    };
    // A count that is left out or unreadable becomes 1, and an unreadable start becomes 0, so
    // "-x,2 +3,y" gives 0, 2, 3, 1. A range that is missing altogether gives 0 for both, as after
    // "@@ -4". In a combined header the first range and the last one are used, and those between
    // are skipped.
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
    // Paths are compared byte by byte. The last one isn't valid UTF-8 and is still expected
    // unchanged. Counts that are nullopt mean git counted no lines, as opposed to a count of 0.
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
        // The s suffix on these literals keeps the NULs inside them, which end each item. Without
        // it the string would stop at the first one.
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
    // Counts are found by path. A rename's numstat item has an empty path field and is followed by
    // the old and the new path, so "5\t2\t\0old\0new\0" puts 5 and 2 on "new". Only the letter of
    // a status counts, so the score in "R087" has no effect. A broken record in the first list
    // ends it and keeps what came before, whereas a broken numstat item is skipped and the next
    // one still counts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitDiffParser::changes(c.nameStatus, c.numstat), c.expected);
    }
    // An unmerged path, as git lists it from the index to the working tree:
    // a "U" record, then the working tree against our side when the file is
    // there; one change each.
    const struct {
        const char* name;
        // An octal escape takes up to three digits, so "\0004" is a NUL followed by the digit 4.
        // Written as "\04" it would be a single other character.
        std::string text;
        std::vector<GitFileChange> expected;
    } unmerged[] = {
        {"both changed it, beside a plain change",
         ":000000 100644 0000000 0000000 U\0a.txt\0:100644 100644 d1579ed 0000000 M\0a.txt\0"
         ":100644 100644 1111111 0000000 M\0b.txt\0"
         "0\t0\ta.txt\0004\t0\ta.txt\0001\t1\tb.txt\0"s,
         {{"a.txt", std::nullopt, Status::Modified, 4, 0, false},
          {"b.txt", std::nullopt, Status::Modified, 1, 1, false}}},
        {"deleted on one side, its file left",
         ":000000 100644 0000000 0000000 U\0keep.txt\0"
         ":000000 100644 0000000 0000000 U\0a.txt\0:100644 100644 d1579ed 0000000 M\0a.txt\0"
         "0\t0\tkeep.txt\0000\t0\ta.txt\0004\t0\ta.txt\0"s,
         {{"keep.txt", std::nullopt, Status::Modified, 0, 0, false},
          {"a.txt", std::nullopt, Status::Modified, 4, 0, false}}},
        {"renamed on both sides",
         ":000000 000000 0000000 0000000 U\0a.txt\0:000000 100644 0000000 0000000 U\0main.txt\0"
         ":000000 100644 0000000 0000000 U\0side.txt\0"
         "0\t0\ta.txt\0000\t0\tmain.txt\0000\t0\tside.txt\0"s,
         {{"a.txt", std::nullopt, Status::Modified, 0, 0, false},
          {"main.txt", std::nullopt, Status::Modified, 0, 0, false},
          {"side.txt", std::nullopt, Status::Modified, 0, 0, false}}},
        {"its file deleted in the working tree",
         ":000000 100644 0000000 0000000 U\0a.txt\0:100644 000000 d1579ed 0000000 D\0a.txt\0"
         "0\t0\ta.txt\0000\t6\ta.txt\0"s,
         {{"a.txt", std::nullopt, Status::Deleted, 0, 6, false}}},
        {"the last record",
         ":000000 100644 0000000 0000000 U\0a.txt\0000\t0\ta.txt\0"s,
         {{"a.txt", std::nullopt, Status::Modified, 0, 0, false}}},
    };
    // The record after a "U" decides when there is one. In the first case a.txt is listed twice,
    // with counts 0/0 and then 4/0, and ends up as one modification with 4/0. With a "D" as its
    // second record it becomes a deletion. A "U" that stands alone gives a modification with the
    // counts 0/0 of its numstat record. Paths keep the order in which they first appear.
    for (const auto& c : unmerged) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitDiffParser::changes(c.text), c.expected);
    }
    EXPECT_TRUE(GitDiffParser::changes("").empty());
    // The combined form: a rename's raw record takes two paths, then numstat.
    const std::string combined =
        ":100644 100644 aaaaaaa aaaaaaa R100\0old\0new\0:100644 100644 b c M\0m\0"
        "0\t0\t\0old\0new\0"
        "4\t1\tm\0"s;
    // Raw records start with a colon and numstat records with a count, so both lists can share one
    // text. "R100" takes two paths and "M" takes one; reading one too few or too many would shift
    // each record after it.
    EXPECT_EQ(GitDiffParser::changes(combined),
              (std::vector<GitFileChange>{{"new", "old", Status::Renamed, 0, 0, false},
                                          {"m", std::nullopt, Status::Modified, 4, 1, false}}));
}

}  // namespace
}  // namespace tolvan
