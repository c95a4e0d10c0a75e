/*
 * Checks how the two ends of a diff range are classified and turned into a card title. Both tests
 * walk a table of ranges and trace each row, so a failure names the range or title it came from.
 * The first test puts four questions to the same pair because the answers overlap: a single commit
 * is also a commit diff. The second passes the pair with a repo name and a merge-base flag, and
 * the kind of range picks the wording.
 */
#include "TolvanUI/models/diff/DiffRange.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

constexpr const char* kHashA = "0123456789abcdef0123456789abcdef01234567";
constexpr const char* kHashB = "fedcba9876543210fedcba9876543210fedcba98";

TEST(DiffRange, TellsWhatARangeIs) {
    const std::string a = kHashA;
    const std::string b = kHashB;
    const struct Case {
        std::string from;
        std::string to;
        // The flags are not derived from each other: INDEX to WORKTREE has no commits but is not
        // the working tree range, and main to WORKTREE answers false to all four.
        bool workingTree, singleCommit, commitDiff, noCommits;
    } cases[] = {
        {"HEAD", "WORKTREE", true, false, false, true},
        {"HEAD", "INDEX", false, false, false, true},
        {"INDEX", "WORKTREE", false, false, false, true},
        {"WORKTREE", "main", false, false, false, true},
        {"main", "WORKTREE", false, false, false, false},
        {a + "^", a, false, true, true, false},
        {"abc1234^", "abc1234", false, true, true, false},  // 7 digits is a hash
        {"abc123^", "abc123", false, false, false, false},  // 6 is not
        {"HEAD^", "HEAD", false, false, false, false},
        {a + "^", b, false, false, true, false},
        {a, b, false, false, true, false},
        {a + "^^", a, false, false, false, false},
        {"main", "topic", false, false, false, false},
        {std::string(64, 'a') + "^", std::string(64, 'a'), false, true, true, false},
        {std::string(65, 'a') + "^", std::string(65, 'a'), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " .. " + c.to);
        EXPECT_EQ(DiffRange::isWorkingTree(c.from, c.to), c.workingTree);
        // A single commit needs from to equal to plus one ^, and to must be a hash. HEAD^ to HEAD
        // has the shape but no hash, and ^^ is not even a commit diff.
        EXPECT_EQ(DiffRange::isSingleCommit(c.from, c.to), c.singleCommit);
        EXPECT_EQ(DiffRange::isCommitDiff(c.from, c.to), c.commitDiff);
        EXPECT_EQ(DiffRange::hasNoCommits(c.from, c.to), c.noCommits);
    }
}

TEST(DiffRange, TitlesTheCard) {
    const std::string a = kHashA;
    const struct Case {
        std::string repo, from, to;
        // True joins the two sides with an arrow, false with "vs". With WORKTREE as to, the left
        // side is the repo's part after "--", so api--fix-login gives fix-login and plain api
        // gives "working tree".
        bool mergeBase;
        const char* title;
    } cases[] = {
        {"api", a + "^", a, false, "Commit 01234567"},
        {"api", "abc1234^", "abc1234", false, "Commit abc1234"},
        {"api", "HEAD", "WORKTREE", true, "Changes \u00b7 api"},
        {"api--fix-login", "HEAD", "WORKTREE", true, "Changes \u00b7 fix-login"},
        {"api--fix-login", "main", "WORKTREE", true, "fix-login \u2192 main"},
        {"api--fix-login", "main", "WORKTREE", false, "fix-login vs main"},
        {"api--fix-login", "INDEX", "WORKTREE", false, "fix-login vs staged"},
        {"api", "main", "WORKTREE", true, "working tree \u2192 main"},
        {"api", "INDEX", "WORKTREE", true, "working tree \u2192 staged"},
        {"api", "main", "topic", false, "topic vs main"},
        {"api", "HEAD^", "HEAD", true, "HEAD \u2192 HEAD^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(DiffRange::title(c.repo, c.from, c.to, c.mergeBase), QString::fromUtf8(c.title));
    }
}

}  // namespace
}  // namespace tolvan::ui
