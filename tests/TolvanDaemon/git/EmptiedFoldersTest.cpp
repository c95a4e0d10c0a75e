/*
 * Runs removeEmptiedFolders on real temporary folders: from file paths relative to a root it
 * deletes the folders left empty above them, and stops at the root. The tests create the folders
 * but not the listed files, as they stand for files already removed.
 */
#include "TolvanDaemon/git/EmptiedFolders.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

TEST(EmptiedFolders, RemovesOnlyWhatTheRemovalEmptied) {
    testing::TempDir dir;
    const fs::path root = dir.path() / "checkout";
    fs::create_directories(root / "a/b");
    fs::create_directories(root / "keep/inner");
    fs::create_directories(root / "empty-before");
    std::ofstream(root / "keep/other.txt") << "x";
    std::ofstream(root / "top.txt") << "x";

    // a/b/c.txt and a/d.txt were removed; keep/inner/e.txt too, but keep holds another file.
    removeEmptiedFolders({"a/b/c.txt", "a/d.txt", "keep/inner/e.txt", "top-file.txt", "gone/x.txt"}, root);

    // a holds nothing but b, so it is empty only once b has gone: the deepest folder has to go
    // first.
    EXPECT_FALSE(fs::exists(root / "a"));
    EXPECT_FALSE(fs::exists(root / "keep/inner"));
    EXPECT_TRUE(fs::exists(root / "keep/other.txt"));
    EXPECT_TRUE(fs::exists(root / "empty-before"));  // not one of the removed paths' folders
    EXPECT_TRUE(fs::exists(root / "top.txt"));
    EXPECT_TRUE(fs::is_directory(root));
}

TEST(EmptiedFolders, NeverRemovesTheRootEvenWhenItIsEmpty) {
    testing::TempDir dir;
    const fs::path root = dir.path() / "checkout";
    fs::create_directories(root / "only");
    // y.txt lies directly in the root, so its folder is the root itself.
    removeEmptiedFolders({"only/x.txt", "y.txt"}, root);
    EXPECT_FALSE(fs::exists(root / "only"));
    EXPECT_TRUE(fs::is_directory(root));
}

}  // namespace
}  // namespace tolvan
