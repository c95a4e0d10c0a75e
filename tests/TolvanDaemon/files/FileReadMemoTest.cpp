/*
 * Checks when a remembered read may stand in for a new one. An entry, keyed by root and path,
 * pairs a file's stamp with the etag and the time of the read; a second table holds what is known
 * of ignore rules and is forgotten along with its root. The last two tests cover the signature
 * over rule files and the lookup of a checkout's git folders.
 */
#include "TolvanDaemon/files/FileReadMemo.h"

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Stamps and read times are in nanoseconds, so a case can miss the limit by exactly one.
constexpr std::int64_t kSecond = 1'000'000'000;

TEST(FileReadMemo, TrustsAnEntryOnlyWhenReadTwoSecondsAfterTheLastChange) {
    // The status change at 11 s is later than the write at 10 s, so the two seconds run from it: a
    // read at 13 s counts, one a nanosecond earlier does not.
    const FileStamp stamp{.device = 1, .inode = 2, .size = 3, .mtimeNanos = 10 * kSecond, .ctimeNanos = 11 * kSecond};
    const struct {
        const char* what;
        std::int64_t readAt;
        const char* etag;
        // The stamp at the time of asking. The last two rows keep size and write time and differ
        // only in status time or inode, so comparing size and write time alone would miss them.
        FileStamp now;
        bool unchanged;
    } cases[] = {
        {"read 2 s after the status change", 13 * kSecond, "e", stamp, true},
        {"read within 2 s of it", 13 * kSecond - 1, "e", stamp, false},
        {"another etag", 20 * kSecond, "f", stamp, false},
        {"touched", 20 * kSecond, "e", FileStamp{1, 2, 3, 10 * kSecond, 12 * kSecond}, false},
        {"replaced by rename", 20 * kSecond, "e", FileStamp{1, 9, 3, 10 * kSecond, 11 * kSecond}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileReadMemo memo;
        memo.record(FileReadMemo::key("r", "a"), {stamp, "e", c.readAt});
        EXPECT_EQ(memo.unchanged(FileReadMemo::key("r", "a"), c.etag, c.now), c.unchanged);
    }
}

TEST(FileReadMemo, EmptiesAFullTableForANewKeyAndForgetsOneRootExactly) {
    FileReadMemo memo;
    for (std::size_t i = 0; i < FileReadMemo::kMaxEntries; ++i)
        memo.record(FileReadMemo::key("r", std::to_string(i)), {});
    // "7" is already in the full table, so recording it again replaces an entry and empties
    // nothing.
    memo.record(FileReadMemo::key("r", "7"), {});
    EXPECT_EQ(memo.entries.size(), FileReadMemo::kMaxEntries);
    memo.record(FileReadMemo::key("r", "new"), {});
    EXPECT_EQ(memo.entries.size(), 1u);

    // "app2" and "app-b" start with the letters of "app": forgetting by a bare prefix would drop
    // them too.
    memo.record(FileReadMemo::key("app", "x"), {});
    memo.record(FileReadMemo::key("app2", "x"), {});
    memo.recordIgnore(FileReadMemo::key("app", "y"), {});
    memo.recordIgnore(FileReadMemo::key("app-b", "y"), {});
    memo.forgetRoot("app");
    EXPECT_FALSE(memo.entries.contains(FileReadMemo::key("app", "x")));
    EXPECT_TRUE(memo.entries.contains(FileReadMemo::key("app2", "x")));
    EXPECT_FALSE(memo.ignores.contains(FileReadMemo::key("app", "y")));
    EXPECT_TRUE(memo.ignores.contains(FileReadMemo::key("app-b", "y")));
}

TEST(FileReadMemo, TheIgnoreSignatureWatchesRuleFilesOnTheWayToTheFile) {
    testing::TempDir dir;
    const std::string root = (dir / "root").string();
    testing::writeTreeFile(dir / "root/a/b/file.txt", "x");
    const auto before = FileReadMemo::signature(root, "a/b/file.txt");
    testing::writeTreeFile(dir / ".gitignore", "*.txt\n");  // outside the root
    EXPECT_EQ(FileReadMemo::signature(root, "a/b/file.txt"), before);
    testing::writeTreeFile(dir / "root/a/.gitignore", "*.txt\n");
    EXPECT_NE(FileReadMemo::signature(root, "a/b/file.txt"), before);
}

TEST(FileReadMemo, FindsTheGitFoldersOfALinkedCheckout) {
    testing::TempDir dir;
    testing::writeTreeFile(dir / "wt/.git", "gitdir: ../main/.git/worktrees/wt\n");
    testing::writeTreeFile(dir / "main/.git/worktrees/wt/commondir", "../..\n");
    // Both pointers are relative, the first to the checkout and the second to the git folder it
    // names. They are joined as text, so the ".." parts stay in the expected paths.
    const GitFolders linked = gitFolders((dir / "wt").string());
    EXPECT_EQ(linked.gitDir, (dir / "wt").string() + "/../main/.git/worktrees/wt");
    EXPECT_EQ(linked.commonDir, linked.gitDir + "/../..");
    // A .git file without a gitdir pointer is answered with its own path.
    testing::writeTreeFile(dir / "odd/.git", "not a pointer\n");
    EXPECT_EQ(gitFolders((dir / "odd").string()).gitDir, (dir / "odd/.git").string());
}

}  // namespace
}  // namespace tolvan
