#include "TolvanDaemon/fs/RootWatcher.h"

#include <gtest/gtest.h>

#include <mutex>

#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;

class Batches {
public:
    RootWatcher::OnChange callback() {
        return [this](const RootWatcher::Batch& b) {
            std::scoped_lock lock(mutex_);
            seen_.dirs.insert(b.dirs.begin(), b.dirs.end());
            seen_.recursive.insert(b.recursive.begin(), b.recursive.end());
            seen_.rescan = seen_.rescan || b.rescan;
            ++count_;
        };
    }
    // Waits until the gathered batches hold `dir` among their folders.
    bool sawDir(const std::string& dir) {
        return testing::eventually([&] {
            std::scoped_lock lock(mutex_);
            return seen_.dirs.contains(dir);
        });
    }
    RootWatcher::Batch seen() {
        std::scoped_lock lock(mutex_);
        return seen_;
    }
    int count() {
        std::scoped_lock lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    RootWatcher::Batch seen_;
    int count_ = 0;
};

TEST(RootWatcher, ReportsTheFoldersInWhichSomethingChanged) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "refs/heads");
    Batches batches;
    auto watcher = RootWatcher::create(dir.path(), 10ms, batches.callback());
    ASSERT_TRUE(watcher);
    testing::writeText(dir / "HEAD", "ref: refs/heads/main\n");
    testing::writeText(dir / "refs/heads/main", "abc\n");
    EXPECT_TRUE(batches.sawDir(""));
    EXPECT_TRUE(batches.sawDir("refs/heads"));
    EXPECT_FALSE(batches.seen().rescan);
}

TEST(RootWatcher, WatchesFoldersThatAppearAndAsksForAFullLookAtThem) {
    testing::TempDir dir;
    Batches batches;
    auto watcher = RootWatcher::create(dir.path(), 10ms, batches.callback());
    ASSERT_TRUE(watcher);
    std::filesystem::create_directories(dir / "objects/ab");
    ASSERT_TRUE(testing::eventually([&] { return batches.seen().recursive.contains("objects"); }));
    testing::writeText(dir / "objects/ab/cdef", "blob");
    EXPECT_TRUE(batches.sawDir("objects/ab"));
}

TEST(RootWatcher, AskForARescanWhenTheRootGoes) {
    testing::TempDir dir;
    const auto root = dir / "watched";
    std::filesystem::create_directory(root);
    Batches batches;
    auto watcher = RootWatcher::create(root, 10ms, batches.callback());
    ASSERT_TRUE(watcher);
    std::filesystem::rename(root, dir / "moved");
    EXPECT_TRUE(testing::eventually([&] { return batches.seen().rescan; }));
}

TEST(RootWatcher, StopsWhenReleasedAndRefusesWhatIsNoFolder) {
    testing::TempDir dir;
    EXPECT_FALSE(RootWatcher::create(dir / "missing", 10ms, [](const RootWatcher::Batch&) {}));
    testing::writeText(dir / "file", "x");
    EXPECT_FALSE(RootWatcher::create(dir / "file", 10ms, [](const RootWatcher::Batch&) {}));

    Batches batches;
    auto watcher = RootWatcher::create(dir.path(), 10ms, batches.callback());
    testing::writeText(dir / "one", "1");
    ASSERT_TRUE(batches.sawDir(""));
    watcher.reset();
    const int delivered = batches.count();
    testing::writeText(dir / "two", "2");
    // A second watcher on the same folder shows the event was delivered to
    // watchers that still exist; the released one stays silent.
    Batches other;
    auto second = RootWatcher::create(dir.path(), 10ms, other.callback());
    testing::writeText(dir / "three", "3");
    ASSERT_TRUE(other.sawDir(""));
    EXPECT_EQ(batches.count(), delivered);
}

TEST(RootWatcher, OverlappingWatchersShareFoldersAndLeaveOutWhatTheirOwnerSkips) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "src/deep");
    std::filesystem::create_directories(dir / "skipped/inner");
    Batches whole;
    Batches inner;
    auto outer = RootWatcher::create(dir.path(), 10ms, whole.callback(),
                                     {.watches = [](const std::string& relative) { return !relative.starts_with("skipped"); }});
    auto nested = RootWatcher::create(dir / "src", 10ms, inner.callback());
    ASSERT_TRUE(outer);
    ASSERT_TRUE(nested);
    EXPECT_EQ(outer->watchedFolders(), 3u);  // the root, src and src/deep
    testing::writeText(dir / "skipped/inner/x", "x");
    testing::writeText(dir / "src/deep/y", "y");
    // One kernel watch per folder, each event reaches both watchers under
    // their own relative paths.
    EXPECT_TRUE(whole.sawDir("src/deep"));
    EXPECT_TRUE(inner.sawDir("deep"));
    nested.reset();
    testing::writeText(dir / "src/deep/z", "z");
    testing::writeText(dir / "w", "w");
    EXPECT_TRUE(whole.sawDir(""));
    EXPECT_FALSE(whole.seen().dirs.contains("skipped/inner"));
    EXPECT_FALSE(whole.seen().dirs.contains("skipped"));
}

}  // namespace
}  // namespace tolvan
