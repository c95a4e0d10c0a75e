#include "TolvanDaemon/files/FileIndexWalk.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanDaemon/files/FolderFilter.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// The walk stops at its limit in the middle of a folder: what it answers is
// the start of the walk without the limit.
TEST(FileIndexWalk, StopsAtTheLimitWithTheFilesBeforeIt) {
    testing::TempDir temp;
    for (const char* name : {"a.c", "sub/b.c", "sub/c.c", "sub/d.c", "sub/deep/e.c", "other/f.c"})
        testing::writeTreeFile(temp / "r" / name, "x");
    const std::string root = fs::canonical(temp / "r").string();
    const FolderFilter filter(SearchScope{}, {}, root);
    std::vector<SearchScopeInfo::SkippedFolder> skipped;
    const auto whole = FileIndexWalk::walk(root, filter, 100, skipped);
    ASSERT_EQ(whole.size(), 6u);
    for (std::size_t limit = 1; limit <= 7; ++limit) {
        SCOPED_TRACE(limit);
        const auto capped = FileIndexWalk::walk(root, filter, limit, skipped);
        const std::size_t expected = std::min<std::size_t>(limit, 6);
        ASSERT_EQ(capped.size(), expected);
        EXPECT_TRUE(std::equal(capped.begin(), capped.end(), whole.begin()));
        std::vector<std::vector<std::string>> batches;
        EXPECT_EQ(FileIndexWalk::walk(root, filter, limit, skipped,
                                      [&](std::vector<std::string>&& files) { batches.push_back(std::move(files)); }),
                  expected);
        std::vector<std::string> joined;
        for (const auto& batch : batches) {
            EXPECT_FALSE(batch.empty());
            joined.insert(joined.end(), batch.begin(), batch.end());
        }
        EXPECT_EQ(joined, capped);
    }
}

TEST(FileIndexRescan, AnswersForExactlyTheFoldersItLookedAt) {
    testing::TempDir temp;
    const std::string root = (temp / "r").string();
    testing::writeTreeFile(temp / "r/a/one.c", "1");
    testing::writeTreeFile(temp / "r/a/two.c", "2");
    testing::writeTreeFile(temp / "r/b/three.c", "3");
    testing::writeTreeFile(temp / "r/new/four.c", "4");
    testing::writeTreeFile(temp / "r/.git/config", "x");
    const FolderFilter filter(SearchScope{}, {}, root);
    const std::vector<std::string> old = {"a/one.c", "a/gone.c", "b/three.c", "c/five.c"};
    const auto update = FileIndexWalk::rescanFolders(root, old, {"a", "", ".git"}, {}, filter, 100, {});
    EXPECT_EQ(update.removed, (std::vector<std::string>{"a/gone.c", "c/five.c"}));
    EXPECT_EQ(update.added, (std::vector<std::string>{"a/two.c", "new/four.c"}));
    EXPECT_EQ(update.touched, (std::vector<std::string>{"a/one.c", "a/two.c", "new/four.c"}));

    // No room beyond the limit: the first added in text order stay.
    const auto capped = FileIndexWalk::rescanFolders(root, {"b/three.c"}, {"a"}, {}, filter, 2, {});
    EXPECT_EQ(capped.added, (std::vector<std::string>{"a/one.c"}));
    EXPECT_EQ(capped.touched, (std::vector<std::string>{"a/one.c"}));

    // A folder of many files, first unknown and then known but one.
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back("many/f" + std::to_string(i) + ".c");
        testing::writeTreeFile(temp / "r" / many.back(), "x");
    }
    std::sort(many.begin(), many.end());
    const auto fresh = FileIndexWalk::rescanFolders(root, {}, {"many"}, {}, filter, 1000, {});
    EXPECT_EQ(fresh.added, many);
    EXPECT_EQ(fresh.touched, many);
    EXPECT_TRUE(fresh.removed.empty());
    std::vector<std::string> known(many.rbegin(), many.rend());
    known.insert(known.begin() + 7, "many/gone.c");
    const auto again = FileIndexWalk::rescanFolders(root, known, {"many"}, {}, filter, 1000, {});
    EXPECT_TRUE(again.added.empty());
    EXPECT_EQ(again.touched, many);
    EXPECT_EQ(again.removed, (std::vector<std::string>{"many/gone.c"}));

    // Every folder again over the list a walk made, in the walk's order:
    // nothing came or went, and every file is touched once, in text order.
    std::vector<SearchScopeInfo::SkippedFolder> skipped;
    const std::vector<std::string> walked = FileIndexWalk::walk(root, filter, 1000, skipped);
    const auto same = FileIndexWalk::rescanFolders(root, walked, {"", "a", "b", "new", "many"}, {}, filter, 1000, {});
    EXPECT_TRUE(same.added.empty());
    EXPECT_TRUE(same.removed.empty());
    std::vector<std::string> sortedWalk = walked;
    std::sort(sortedWalk.begin(), sortedWalk.end());
    EXPECT_EQ(same.touched, sortedWalk);

    // A new folder rescanned by itself and found again below its parent
    // lists its files twice; each counts once.
    const auto twice =
        FileIndexWalk::rescanFolders(root, {"a/one.c", "a/two.c", "b/three.c"}, {"", "new"}, {}, filter, 1000, {});
    std::vector<std::string> arrived = many;
    arrived.push_back("new/four.c");
    EXPECT_EQ(twice.added, arrived);
    EXPECT_EQ(twice.touched, arrived);
    EXPECT_TRUE(twice.removed.empty());
}

}  // namespace
}  // namespace tolvan
