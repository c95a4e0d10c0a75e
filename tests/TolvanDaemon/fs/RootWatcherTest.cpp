/*
 * Exercises RootWatcher, which watches a folder tree and hands over batches naming the changed
 * folders by their path relative to the root, with "" for the root itself. Batches collects these
 * deliveries under a mutex, and the tests wait on it instead of sleeping. Each test makes a tree,
 * starts a watcher, changes files and waits for the matching report. Where something must not be
 * reported, a later change is awaited first, so that silence means more than being early. The
 * count of watched folders shows what the watcher holds or has let go.
 */
#include "TolvanDaemon/fs/RootWatcher.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;

// The batches a watcher delivered, in order; waits are woken by each delivery.
class Batches {
public:
    using List = std::vector<RootWatcher::Batch>;

    // The returned function keeps a pointer to this object, so a Batches must outlive the watcher
    // it is given to. The tests declare it before the watcher, which is therefore destroyed first.
    RootWatcher::OnChange callback() {
        return [this](const RootWatcher::Batch& b) {
            {
                std::scoped_lock lock(mutex_);
                list_.push_back(b);
            }
            // Notified after the lock is released, so a woken waiter does not run straight into a
            // mutex that is still held.
            delivered_.notify_all();
        };
    }
    // Waits, with a generous deadline, until the batches delivered so far
    // satisfy `ready`.
    bool waitFor(const std::function<bool(const List&)>& ready) {
        std::unique_lock lock(mutex_);
        // The condition is checked before the first sleep, so batches that came earlier count, and
        // a timeout returns its last value. `ready` runs with mutex_ held, so it must not call
        // list(), seen() or count(), which would lock the same mutex again.
        return delivered_.wait_for(lock, 30s, [&] { return ready(list_); });
    }
    bool sawDir(const std::string& dir) {
        // Looks at all batches together, since changes made one after another may arrive in one
        // batch or in several.
        return waitFor([&](const List&) { return merged().dirs.contains(dir); });
    }
    bool sawRecursive(const std::string& dir) {
        return waitFor([&](const List&) { return merged().recursive.contains(dir); });
    }
    // Waits until a batch delivered after the first `from` names `dir`.
    bool sawDirAfter(std::size_t from, const std::string& dir) {
        return waitFor([&](const List& list) {
            // `from` is clamped to the list's size, so a start beyond the end gives an empty range
            // and the wait goes on. With `from` 3 and four batches, just the fourth is looked at.
            return std::any_of(list.begin() + static_cast<std::ptrdiff_t>(std::min(from, list.size())), list.end(),
                               [&](const auto& b) { return b.dirs.contains(dir); });
        });
    }
    // Waits until `count` batches asked for a rescan.
    bool sawRescans(std::size_t count) {
        // Counts from the first batch on, so waiting for a second rescan means passing 2, not 1.
        return waitFor([&](const List& list) {
            return static_cast<std::size_t>(
                       std::count_if(list.begin(), list.end(), [](const auto& b) { return b.rescan; })) >= count;
        });
    }
    // Returns a copy, so a test can walk it while further batches arrive.
    List list() {
        std::scoped_lock lock(mutex_);
        return list_;
    }
    // Does not wait. A check that something is absent says little unless a later change has been
    // awaited before.
    RootWatcher::Batch seen() {
        std::scoped_lock lock(mutex_);
        return merged();
    }
    std::size_t count() {
        std::scoped_lock lock(mutex_);
        return list_.size();
    }

private:
    // The caller must hold mutex_. Sets are joined and flags are or-ed, so a batch naming "" and
    // one naming refs/heads give one with both.
    RootWatcher::Batch merged() const {
        RootWatcher::Batch all;
        for (const auto& b : list_) {
            all.dirs.insert(b.dirs.begin(), b.dirs.end());
            all.recursive.insert(b.recursive.begin(), b.recursive.end());
            all.rescan = all.rescan || b.rescan;
            all.limitReached = all.limitReached || b.limitReached;
        }
        return all;
    }

    std::mutex mutex_;
    std::condition_variable delivered_;
    List list_;  // guarded by mutex_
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
    // The inner folder ab can be made before objects is being watched, so no event need tell of
    // it. Naming objects as recursive covers whatever was already inside.
    std::filesystem::create_directories(dir / "objects/ab");
    ASSERT_TRUE(batches.sawRecursive("objects"));
    // Written only after objects was reported, so that this change has to arrive through a watch
    // on ab itself.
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
    EXPECT_TRUE(batches.sawRescans(1));
}

// A root that went is waited for: the tree it left behind reports nothing
// more, and a folder at its path again is watched whole with a rescan.
TEST(RootWatcher, WatchesARootAgainThatCameBack) {
    enum class Goes { Removed, MovedAway, WithItsParent };
    enum class Returns { Made, MovedIn };
    const struct {
        const char* name;
        Goes goes;
        Returns returns;
    } cases[] = {
        {"removed, made again", Goes::Removed, Returns::Made},
        {"removed, another moved in", Goes::Removed, Returns::MovedIn},
        {"moved away, made again", Goes::MovedAway, Returns::Made},
        {"moved away, another moved in", Goes::MovedAway, Returns::MovedIn},
        {"removed with its parent, both made again", Goes::WithItsParent, Returns::Made},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder, batches and watcher are new for each case, so the rescan counts below start at
        // zero.
        testing::TempDir dir;
        const auto root = dir / "parent/root";
        std::filesystem::create_directories(root / "sub");
        Batches batches;
        auto watcher = RootWatcher::create(root, 10ms, batches.callback());
        ASSERT_TRUE(watcher);
        EXPECT_EQ(watcher->watchedFolders(), 2u);

        switch (c.goes) {
            case Goes::Removed: std::filesystem::remove_all(root); break;
            case Goes::MovedAway: std::filesystem::rename(root, dir / "away"); break;
            // Here the parent goes as well, so the watcher cannot rely on it to notice the return:
            // both folders have to appear again.
            case Goes::WithItsParent: std::filesystem::remove_all(dir / "parent"); break;
        }
        ASSERT_TRUE(batches.sawRescans(1));
        const std::size_t gone = batches.count();
        // While the root is away the count is zero, so whatever the watcher uses to wait for its
        // return is not counted.
        EXPECT_EQ(watcher->watchedFolders(), 0u);
        if (c.goes == Goes::MovedAway) {
            // A kernel watch follows the folder itself and not its path, so one still held on the
            // moved tree would report these writes as "" and "sub".
            testing::writeText(dir / "away/file", "x");
            testing::writeText(dir / "away/sub/file", "y");
        }

        switch (c.returns) {
            case Returns::Made: std::filesystem::create_directories(root); break;
            case Returns::MovedIn:
                // The tree is filled before it is renamed into place, so sub causes no event of
                // its own under the root. The watcher has to find it by looking through the folder
                // that came back.
                std::filesystem::create_directories(dir / "incoming/sub");
                std::filesystem::rename(dir / "incoming", root);
                break;
        }
        ASSERT_TRUE(batches.sawRescans(2));
        // Events are read in order, so changes in the moved tree would have
        // been gathered before the root came back.
        const auto list = batches.list();
        for (std::size_t i = gone; i < list.size(); ++i) {
            EXPECT_TRUE(list[i].dirs.empty()) << *list[i].dirs.begin();
            EXPECT_FALSE(list[i].limitReached);
        }
        // The folder moved in brings sub along, which makes two, while the one made again is empty
        // and counts alone.
        EXPECT_EQ(watcher->watchedFolders(), c.returns == Returns::MovedIn ? 2u : 1u);

        testing::writeText(root / "file", "z");
        // Looks only past the batches copied above, so an older report cannot satisfy the wait.
        EXPECT_TRUE(batches.sawDirAfter(list.size(), ""));
        if (c.returns == Returns::MovedIn) {
            testing::writeText(root / "sub/file", "w");
            EXPECT_TRUE(batches.sawDirAfter(list.size(), "sub"));
        }
    }
}

TEST(RootWatcher, StopsWhenReleasedAndRefusesWhatIsNoFolder) {
    testing::TempDir dir;
    EXPECT_FALSE(RootWatcher::create(dir / "missing", 10ms, [](const RootWatcher::Batch&) {}));
    testing::writeText(dir / "file", "x");
    EXPECT_FALSE(RootWatcher::create(dir / "file", 10ms, [](const RootWatcher::Batch&) {}));

    Batches batches;
    auto watcher = RootWatcher::create(dir.path(), 10ms, batches.callback());
    testing::writeText(dir / "one", "1");
    // Waits until the first change has arrived, so the watcher is known to work before it is
    // released.
    ASSERT_TRUE(batches.sawDir(""));
    watcher.reset();
    // Counted after the release, so the final comparison fails if any batch is delivered once
    // reset() has returned.
    const std::size_t delivered = batches.count();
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
    auto outer =
        RootWatcher::create(dir.path(), 10ms, whole.callback(),
                            {.watches = [](const std::string& relative) { return !relative.starts_with("skipped"); }});
    auto nested = RootWatcher::create(dir / "src", 10ms, inner.callback());
    ASSERT_TRUE(outer);
    ASSERT_TRUE(nested);
    EXPECT_EQ(outer->watchedFolders(), 3u);  // the root, src and src/deep
    // Written before src/deep/y, whose report is awaited below, so a watch on skipped/inner would
    // have had its event first.
    testing::writeText(dir / "skipped/inner/x", "x");
    testing::writeText(dir / "src/deep/y", "y");
    // One kernel watch per folder, each event reaches both watchers under
    // their own relative paths.
    EXPECT_TRUE(whole.sawDir("src/deep"));
    EXPECT_TRUE(inner.sawDir("deep"));
    // Releasing the nested watcher must not end the outer one, although both held src and
    // src/deep.
    nested.reset();
    testing::writeText(dir / "src/deep/z", "z");
    testing::writeText(dir / "w", "w");
    EXPECT_TRUE(whole.sawDir(""));
    EXPECT_FALSE(whole.seen().dirs.contains("skipped/inner"));
    EXPECT_FALSE(whole.seen().dirs.contains("skipped"));
}

TEST(RootWatcher, RefilterLetsGoOfWhatItsTestNowLeavesOut) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "src");
    std::filesystem::create_directories(dir / "build/obj/deeper");
    std::mutex mutex;
    bool skipBuild = false;  // guarded by mutex
    Batches whole;
    Batches build;
    auto watcher =
        RootWatcher::create(dir.path(), 10ms, whole.callback(), {.watches = [&](const std::string& relative) {
                                // Takes the mutex on each question, so a caller must not hold it
                                // while calling refilter().
                                std::scoped_lock lock(mutex);
                                return !(skipBuild && relative == "build");
                            }});
    // Another watcher that holds the same kernel watches keeps them.
    auto other = RootWatcher::create(dir / "build", 10ms, build.callback());
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(other);
    // The root, src, build, build/obj and build/obj/deeper.
    EXPECT_EQ(watcher->watchedFolders(), 5u);
    {
        // The inner scope gives the lock back before refilter(), which asks the test that takes
        // this same mutex.
        std::scoped_lock lock(mutex);
        skipBuild = true;
    }
    watcher->refilter();
    // The test names just build, yet the count drops from five to two: everything below a left-out
    // folder goes with it.
    EXPECT_EQ(watcher->watchedFolders(), 2u);  // the root and src
    EXPECT_EQ(other->watchedFolders(), 3u);
    testing::writeText(dir / "build/obj/deeper/x", "x");
    EXPECT_TRUE(build.sawDir("obj/deeper"));
    // Changed after the file in build and awaited, so the check that follows does not merely come
    // too soon.
    testing::writeText(dir / "src/y", "y");
    EXPECT_TRUE(whole.sawDir("src"));
    EXPECT_FALSE(whole.seen().dirs.contains("build/obj/deeper"));
}

// Asked about some folders only, the watcher lets go of those at or below
// them that the test leaves out, and of no other.
TEST(RootWatcher, RefilterOfSomeFoldersAsksOnlyAtOrBelowThem) {
    testing::TempDir dir;
    for (const char* folder : {"src/lib", "build/obj/deeper", "builds/x"})
        std::filesystem::create_directories(dir / folder);
    std::mutex mutex;
    std::set<std::string> out;  // guarded by mutex
    Batches whole;
    auto watcher =
        RootWatcher::create(dir.path(), 10ms, whole.callback(), {.watches = [&](const std::string& relative) {
                                std::scoped_lock lock(mutex);
                                return !out.contains(relative);
                            }});
    ASSERT_TRUE(watcher);
    // The root, src, src/lib, build, build/obj, build/obj/deeper, builds and builds/x.
    EXPECT_EQ(watcher->watchedFolders(), 8u);
    {
        std::scoped_lock lock(mutex);
        out = {"build", "builds", "src/lib"};
    }
    // build/obj is not in `out` itself but goes because build above it is. With build/obj/deeper
    // and src/lib that makes three fewer, eight down to five.
    watcher->refilter(std::vector<std::string>{"build/obj", "src"});
    // src/lib went, and build/obj with what is below it; build itself was
    // not asked.
    EXPECT_EQ(watcher->watchedFolders(), 5u);
    // Lets go of build alone. builds begins with the same letters but is not below build, so it
    // stays although `out` names it: paths are matched by whole folder names.
    watcher->refilter(std::vector<std::string>{"build"});
    EXPECT_EQ(watcher->watchedFolders(), 4u);  // the root, src, builds and builds/x
    // An empty list asks about no folder and changes nothing, unlike the call without an argument,
    // which asks about all of them.
    watcher->refilter(std::vector<std::string>{});
    EXPECT_EQ(watcher->watchedFolders(), 4u);
    watcher->refilter();
    // The full pass now reaches builds and takes builds/x with it, leaving the root and src.
    EXPECT_EQ(watcher->watchedFolders(), 2u);
}

}  // namespace
}  // namespace tolvan
