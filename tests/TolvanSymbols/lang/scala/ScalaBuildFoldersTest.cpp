/*
 * Checks the search that climbs from a source file towards the project root for a folder holding a
 * build file, and the cache behind it. The tests lay out real folders in a temporary directory,
 * because cached answers depend on folder modification times. They cover the search result, the
 * dropping of stale answers and the limit on cache size.
 */
#include "TolvanSymbols/lang/scala/ScalaBuildFolders.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Missing parent folders are created first, since opening the stream would not create them.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "\n";
}

// Moves a folder's modification time to a chosen instant, so a change is
// seen whatever the file system's timestamp granularity.
void stampFolder(const fs::path& folder, int seconds) {
    // Only the difference between stamps matters, not the date they stand for.
    fs::last_write_time(folder, fs::file_time_type(std::chrono::seconds(1'000'000'000 + seconds)));
}

TEST(ScalaBuildFoldersTest, TheNearestFolderWithABuildFileBelowTheRootWins) {
    testing::TempDir dir;
    touch(dir / "build.sbt");  // the root itself is never a build folder
    touch(dir / "apps/web/build.sbt");
    touch(dir / "apps/web/src/main/scala/A.scala");
    touch(dir / "libs/core/pom.xml");
    touch(dir / "libs/core/deep/B.scala");
    touch(dir / "loose/C.scala");
    ScalaBuildFolders cache;
    const std::string root = dir.path().string();
    // Paths and answers are relative to the root, and an empty answer means no build folder. The
    // last case repeats the first path without a root: it must give an empty answer even though
    // the same cache has already answered apps/web for it.
    const struct {
        const char* path;
        std::optional<std::string> root;
        const char* build;
    } cases[] = {
        {"apps/web/src/main/scala/A.scala", root, "apps/web"},
        {"apps/web/X.scala", root, "apps/web"},
        {"libs/core/deep/B.scala", root, "libs/core"},
        {"loose/C.scala", root, ""},
        {"Top.scala", root, ""},
        {"apps/web/src/main/scala/A.scala", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(cache.buildFolder(c.path, c.root), c.build);
    }
}

TEST(ScalaBuildFoldersTest, AnAnswerIsDroppedWhenItsFolderChanges) {
    testing::TempDir dir;
    touch(dir / "mod/src/A.scala");
    // Stamping comes after the files are made, because adding or removing an entry changes the
    // folder's time itself.
    stampFolder(dir / "mod", 1);
    ScalaBuildFolders cache;
    const std::string root = dir.path().string();
    // This first call lets the cache store that mod has no build file; the next one must notice
    // the newer stamp and look again.
    EXPECT_EQ(cache.buildFolder("mod/src/A.scala", root), "");
    touch(dir / "mod/build.sc");
    stampFolder(dir / "mod", 2);
    EXPECT_EQ(cache.buildFolder("mod/src/A.scala", root), "mod");
    fs::remove(dir / "mod/build.sc");
    stampFolder(dir / "mod", 3);
    EXPECT_EQ(cache.buildFolder("mod/src/A.scala", root), "");
}

TEST(ScalaBuildFoldersTest, TheCacheStaysWithinItsBound) {
    testing::TempDir dir;
    ScalaBuildFolders cache(8);
    for (int i = 0; i < 20; ++i) {
        // Each folder is new to the cache, so the ninth already exceeds the bound of 8 unless
        // something is evicted.
        fs::create_directories(dir / ("f" + std::to_string(i)));
        (void)cache.isBuildFolder((dir / ("f" + std::to_string(i))).string());
        ASSERT_LE(cache.size(), 8u);
    }
    // Without this, a cache that stored nothing would pass too.
    EXPECT_GT(cache.size(), 0u);
}

}  // namespace
}  // namespace tolvan
