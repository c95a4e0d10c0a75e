/*
 * Checks how the base branch of a worktree is worked out from git's text, and which strings count
 * as a commit hash. normalize() turns a ref into a branch name, or into nothing when it names no
 * usable base; fromReflog() and fromUpstream() find their ref in a reflog or an upstream name and
 * give answers of the same kind. The results depend on the worktree's own branch, which cannot be
 * its own base, and on the known local branches.
 */
#include "TolvanCore/gitparsers/GitWorktreeBase.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/CommitHash.h"

namespace tolvan {
namespace {

using Base = std::optional<std::string>;
// The two lists differ in main, which decides whether origin/main is shortened. The name with a
// slash shows that a slash alone does not mark a remote.
const GitWorktreeBase::Branches kWithMain = {"main", "feat", "release/1.0"};
const GitWorktreeBase::Branches kWithoutMain = {"feat"};
const std::string kHash40(40, 'a');

TEST(CommitHash, RecognisesSevenToSixtyFourHexCharacters) {
    // Both ends of the length are tried: 6 characters fail and 7 pass, 64 pass and 65 fail. Forty
    // zeros count too, since the form alone is checked.
    const struct {
        std::string text;
        bool hash;
    } cases[] = {
        {"abc1234", true},
        {"ABCDEF0", true},
        {"abc123", false},
        {std::string(64, 'f'), true},
        {std::string(65, 'f'), false},
        {"abc123g", false},
        {"\xEF\xBC\xA1\xEF\xBD\x82"
         "c12345",
         false},  // fullwidth A and b: git reads no hash from them
        // clang-format off
        {"HEAD", false},         {std::string(40, '0'), true},
        {"", false},             {"abc 1234", false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isCommitHash(c.text), c.hash);
    }
}

TEST(GitWorktreeBase, NormalizesRefNames) {
    // A remote's name is cut off when the rest is a known local branch: upstream/release/1.0
    // becomes release/1.0, but origin/main stays whole if there is no local main. A plain name
    // need not be known, as develop shows. HEAD, a hash and an empty name give no base.
    const struct {
        const char* ref;
        const GitWorktreeBase::Branches* branches;
        Base base;
    } cases[] = {
        {"refs/heads/main", &kWithMain, "main"},
        {"refs/remotes/origin/main", &kWithMain, "main"},
        {"origin/main", &kWithMain, "main"},
        {"origin/main", &kWithoutMain, "origin/main"},
        {"release/1.0", &kWithMain, "release/1.0"},  // a local name with "/" stays whole
        {"upstream/release/1.0", &kWithMain, "release/1.0"},
        {"HEAD", &kWithMain, std::nullopt},
        {"refs/heads/HEAD", &kWithMain, std::nullopt},
        {"", &kWithMain, std::nullopt},
        {"refs/heads/", &kWithMain, std::nullopt},
        {kHash40.c_str(), &kWithMain, std::nullopt},
        {"feat", &kWithMain, std::nullopt},  // the worktree's own branch
        {"origin/feat", &kWithMain, std::nullopt},
        {"develop", &kWithMain, "develop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(GitWorktreeBase::normalize(c.ref, "feat", *c.branches), c.base);
    }
}

TEST(GitWorktreeBase, ReadsTheBaseFromTheOldestReflogEntry) {
    // git writes the newest reflog entry first, so the last line that is not blank is the oldest.
    // That line alone is read: a "Created from" further up gives nothing when another entry
    // follows it.
    const struct {
        const char* reflog;
        Base base;
    } cases[] = {
        {"commit: fix\ncommit: wip\nbranch: Created from main\n", "main"},
        {"commit: fix\r\n  branch: Created from origin/main  \r\n\r\n", "main"},
        {"branch: Created from refs/remotes/origin/main", "main"},
        {"commit: fix\nbranch: Created from HEAD\n", std::nullopt},
        {"branch: Created from main\ncommit: later entry is the oldest\n", std::nullopt},
        {"branch: Created from feat", std::nullopt},
        {"", std::nullopt},
        {"\n \n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reflog);
        EXPECT_EQ(GitWorktreeBase::fromReflog(c.reflog, "feat", kWithMain), c.base);
    }
}

TEST(GitWorktreeBase, ReadsTheBaseFromTheUpstream) {
    // The branch's own name after the remote gives no base, even though feature is not among the
    // known branches. origin/develop keeps its remote because no local develop is known. The line
    // feed at the end is trimmed, so the output of git can be passed in as it is.
    const struct {
        const char* upstream;
        const char* branch;
        Base base;
    } cases[] = {
        {"origin/main\n", "feature", "main"},
        {"origin/feature", "feature", std::nullopt},  // tracks its namesake
        {"", "feature", std::nullopt},
        {" \n", "feature", std::nullopt},
        {"origin/main\t", "feature", "origin/main\t"},  // a tab is not trimmed here
        {"main", "feature", "main"},
        {"origin/develop", "feature", "origin/develop"},
        {"/origin/feature", "feature", std::nullopt},  // leading "/" is not the split
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upstream);
        EXPECT_EQ(GitWorktreeBase::fromUpstream(c.upstream, c.branch, kWithMain), c.base);
    }
}

}  // namespace
}  // namespace tolvan
