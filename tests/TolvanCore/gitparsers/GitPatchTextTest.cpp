/*
 * Checks how hunks are picked out of a one-file diff by a range of lines on its old or new side.
 * patch() returns the file header followed by the hunks whose range on that side overlaps the
 * asked one, or nothing when none does; range() reads one side of a single hunk header. Table
 * cases fix the exact text, and the last two tests hand the chosen patch to a real git in a
 * sandbox repository, since a patch that looks right is of no use if git refuses it.
 */
#include "TolvanCore/gitparsers/GitPatchText.h"

#include <limits>

#include <gtest/gtest.h>

#include "tests/support/GitSandbox.h"

namespace tolvan {
namespace {

using Side = GitPatchText::Side;
using Range = GitPatchText::Range;

const std::string kHeader = "diff --git a/f.txt b/f.txt\nindex 1111111..2222222 100644\n--- a/f.txt\n+++ b/f.txt\n";
const std::string kHunk1 = "@@ -1,3 +1,3 @@\n-a\n+A\n b\n c\n";
const std::string kHunk2 = "@@ -10,3 +10,4 @@ ctx\n j\n+new\n k\n l\n";
const std::string kHunk3 = "@@ -20,2 +21,1 @@\n-t\n u\n";
const std::string kDiff = kHeader + kHunk1 + kHunk2 + kHunk3;

TEST(GitPatchText, ChoosesTheHunksThatOverlapTheRange) {
    const struct {
        const char* name;
        std::string diff;
        Side side;
        std::int64_t start;
        std::int64_t count;
        std::optional<std::string> patch;
    } cases[] = {
        {"inside the second hunk", kDiff, Side::New, 11, 1, kHeader + kHunk2},
        {"spanning the end of one and the start of the next", kDiff, Side::New, 3, 8, kHeader + kHunk1 + kHunk2},
        {"between two hunks", kDiff, Side::New, 5, 3, std::nullopt},
        {"a count of zero is one line", kDiff, Side::New, 13, 0, kHeader + kHunk2},
        {"a negative count is one line", kDiff, Side::New, 14, -5, std::nullopt},
        {"the old side compares old ranges only", kDiff, Side::Old, 20, 1, kHeader + kHunk3},
        {"the new side compares new ranges only", kDiff, Side::New, 20, 1, std::nullopt},
        {"a deletion's empty new range covers its start", kHeader + "@@ -3,2 +2,0 @@\n-x\n-y\n", Side::New, 2, 1,
         kHeader + "@@ -3,2 +2,0 @@\n-x\n-y\n"},
        {"a new file's old range covers line 0", kHeader + "@@ -0,0 +1,2 @@\n+x\n+y\n", Side::Old, 0, 1,
         kHeader + "@@ -0,0 +1,2 @@\n+x\n+y\n"},
        {"counts left out are one", kHeader + "@@ -3 +3 @@\n-x\n+y\n", Side::Old, 4, 1, std::nullopt},
        {"no hunk at all", kHeader, Side::New, 1, 100, std::nullopt},
        {"an empty text", "", Side::New, 1, 1, std::nullopt},
        {"a header without the space after @@ opens no hunk", kHeader + "@@-1 +1 @@\n-x\n", Side::New, 1, 1,
         std::nullopt},
        {"an unreadable old start", kHeader + "@@ -x,1 +2,1 @@\n-a\n+b\n", Side::Old, 1, 100, std::nullopt},
        {"the same hunk by its new start", kHeader + "@@ -x,1 +2,1 @@\n-a\n+b\n", Side::New, 2, 1,
         kHeader + "@@ -x,1 +2,1 @@\n-a\n+b\n"},
        {"no final line feed", kHeader + "@@ -1 +1 @@\n-a\n+b", Side::New, 1, 1, kHeader + "@@ -1 +1 @@\n-a\n+b\n"},
        {"trailing empty lines", kHeader + "@@ -1 +1 @@\n-a\n+b\n\n\n", Side::New, 1, 1,
         kHeader + "@@ -1 +1 @@\n-a\n+b\n"},
        {"a line of one space stays", kHeader + "@@ -1 +1 @@\n-a\n \n", Side::New, 1, 1,
         kHeader + "@@ -1 +1 @@\n-a\n \n"},
        {"a marker travels with its hunk",
         kHeader + "@@ -1 +1 @@\n-a\n\\ No newline at end of file\n@@ -5 +5 @@\n-e\n+f\n\\ No newline at end of file\n",
         Side::Old, 1, 1, kHeader + "@@ -1 +1 @@\n-a\n\\ No newline at end of file\n"},
        {"carriage returns are kept", kHeader + "@@ -1 +1 @@\n-a\r\n+b\r\n@@ -4 +4 @@\n-d\r\n", Side::New, 4, 1,
         kHeader + "@@ -4 +4 @@\n-d\r\n"},
        {"a start at the top of the range does not wrap", kDiff, Side::New, std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::max(), std::nullopt},
        {"a hunk at the top of the range", kHeader + "@@ -9223372036854775807,9223372036854775807 +1 @@\n-a\n",
         Side::Old, std::numeric_limits<std::int64_t>::min(), 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitPatchText::patch(c.diff, c.side, c.start, c.count), c.patch);
    }
}

TEST(GitPatchText, ReadsOneSideOfAHeader) {
    // A start that is missing, not a number or too large for 64 bits gives no range, while a count
    // that is missing or unreadable becomes 1. Empty parts between commas are passed over, so
    // 3,,4,5 reads as start 3, count 4. A header that stops after its old side has no range even
    // for that side.
    const struct {
        const char* header;
        Side side;
        std::optional<Range> range;
    } cases[] = {
        {"@@ -12,7 +14,9 @@", Side::Old, Range{12, 7}}, {"@@ -12,7 +14,9 @@", Side::New, Range{14, 9}},
        {"@@ -3 +3 @@", Side::New, Range{3, 1}},        {"@@ -3,x +3 @@", Side::Old, Range{3, 1}},
        {"@@ -3,,4,5 +3 @@", Side::Old, Range{3, 4}},   {"@@ -+3,2 +3 @@", Side::Old, Range{3, 2}},
        {"@@ -x,1 +2,1 @@", Side::Old, std::nullopt},   {"@@ - +2,1 @@", Side::Old, std::nullopt},
        {"@@ -1,2", Side::Old, std::nullopt},           {"@@ -99999999999999999999 +1 @@", Side::Old, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(GitPatchText::range(c.header, c.side), c.range);
    }
}

// The patches go to the real git, which must take them as the Git service
// feeds them: "apply --cached --recount -" to stage, with "--reverse" to
// unstage, "apply --reverse --recount -" to discard.
TEST(GitPatchText, RealGitAppliesTheChosenHunkOnly) {
    testing::GitSandbox box;
    const auto repo = box.makeRepo("repo");
    std::string base;
    for (int i = 1; i <= 30; ++i) base += "line " + std::to_string(i) + "\n";
    testing::GitSandbox::write(repo, "f.txt", base);
    box.git(repo, {"add", "f.txt"});
    box.git(repo, {"commit", "-q", "-m", "base"});
    std::string changed = base;
    changed.replace(changed.find("line 2\n"), 7, "line two\n");
    changed.replace(changed.find("line 25\n"), 8, "line twenty-five\nline 25 and a half\n");
    testing::GitSandbox::write(repo, "f.txt", changed);

    // The options keep a user's external diff tool, text conversion and colours out of the output,
    // which has to be a plain patch.
    const std::string unstaged = box.git(repo, {"diff", "--no-ext-diff", "--no-textconv", "--no-color", "--", "f.txt"});
    // The client saw the second hunk at new lines 22-29; stage it alone.
    const auto stage = GitPatchText::patch(unstaged, Side::New, 22, 8);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->find("line two"), std::string::npos);
    // With --check git tests the patch without applying it; the next call changes the index, and
    // --cached leaves the working tree as it is.
    box.git(repo, {"apply", "--cached", "--check", "--recount", "-"}, *stage);
    box.git(repo, {"apply", "--cached", "--recount", "-"}, *stage);
    const std::string staged = box.git(repo, {"diff", "--cached", "--no-color", "--", "f.txt"});
    EXPECT_NE(staged.find("+line twenty-five"), std::string::npos);
    EXPECT_EQ(staged.find("+line two\n"), std::string::npos);

    // Unstage it again, chosen by its old side in the staged diff.
    const auto unstage = GitPatchText::patch(staged, Side::Old, 25, 1);
    ASSERT_TRUE(unstage);
    box.git(repo, {"apply", "--cached", "--reverse", "--check", "--recount", "-"}, *unstage);
    box.git(repo, {"apply", "--cached", "--reverse", "--recount", "-"}, *unstage);
    EXPECT_EQ(box.git(repo, {"diff", "--cached", "--", "f.txt"}), "");

    // Discard the first hunk from the working tree; the second stays.
    const auto discard = GitPatchText::patch(unstaged, Side::New, 2, 1);
    ASSERT_TRUE(discard);
    // Without --cached the patch changes the file in the working tree. The diff taken at the start
    // still fits: staging and unstaging touched the index alone, and that is back at the base.
    box.git(repo, {"apply", "--reverse", "--check", "--recount", "-"}, *discard);
    box.git(repo, {"apply", "--reverse", "--recount", "-"}, *discard);
    const std::string left = box.git(repo, {"diff", "--no-color", "--", "f.txt"});
    EXPECT_EQ(left.find("line two"), std::string::npos);
    EXPECT_NE(left.find("+line twenty-five"), std::string::npos);
}

TEST(GitPatchText, RealGitTakesAHunkWithoutAFinalNewline) {
    testing::GitSandbox box;
    const auto repo = box.makeRepo("repo");
    testing::GitSandbox::write(repo, "f.txt", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n");
    box.git(repo, {"add", "f.txt"});
    box.git(repo, {"commit", "-q", "-m", "base"});
    testing::GitSandbox::write(repo, "f.txt", "A\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk");
    const std::string unstaged = box.git(repo, {"diff", "--no-color", "--", "f.txt"});
    const auto last = GitPatchText::patch(unstaged, Side::New, 11, 1);
    ASSERT_TRUE(last);
    EXPECT_NE(last->find("\\ No newline at end of file\n"), std::string::npos);
    box.git(repo, {"apply", "--cached", "--check", "--recount", "-"}, *last);
    box.git(repo, {"apply", "--cached", "--recount", "-"}, *last);
    // The staged file still starts with a small a, so the first hunk stayed out, and it ends in k
    // without a line feed, which git knows only from the marker.
    EXPECT_EQ(box.git(repo, {"show", ":f.txt"}), "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk");
}

}  // namespace
}  // namespace tolvan
