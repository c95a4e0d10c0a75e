#include "TolvanDaemon/files/FileIndex.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "TolvanDaemon/files/FolderFilter.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool holds(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// An index with short watcher latencies over a real folder, recording the
// deltas it publishes.
class IndexedTree : public ::testing::Test {
protected:
    void SetUp() override {
        testing::writeTreeFile(temp / "root/src/a.c", "a");
        testing::writeTreeFile(temp / "root/src/lib/b.c", "b");
        testing::writeTreeFile(temp / "root/node_modules/pkg/x.js", "x");
        testing::writeTreeFile(temp / "root/nested/.git", "gitdir: elsewhere\n");
        testing::writeTreeFile(temp / "root/nested/inner.c", "n");
        testing::writeTreeFile(temp / "root/.git/HEAD", "ref: refs/heads/main\n");
        rootReal = fs::canonical(temp / "root").string();
        index = FileIndex::create(clock, FileIndex::Hooks{.latency = 5ms});
        index->addListener([this](const std::string&, const FileIndex::Delta& delta) {
            {
                std::scoped_lock lock(mutex);
                deltas.push_back(delta);
            }
            publishedOne.notify_all();
        });
    }

    std::vector<std::string> paths() { return index->snapshot("r", rootReal, false).texts(); }
    bool eventuallyHolds(const std::string& path, bool wanted) {
        return testing::eventually([&] { return holds(paths(), path) == wanted; });
    }
    std::vector<FileIndex::Delta> published() {
        std::scoped_lock lock(mutex);
        return deltas;
    }
    // Waits, with a generous deadline, for a published delta that touched
    // (or removed) `path`.
    bool publishedWith(const std::string& path, bool removed = false) {
        std::unique_lock lock(mutex);
        return publishedOne.wait_for(lock, 30s, [&] {
            return std::any_of(deltas.begin(), deltas.end(),
                               [&](const auto& d) { return holds(removed ? d.removed : d.touched, path); });
        });
    }

    testing::TempDir temp;
    testing::FakeClock clock;
    std::string rootReal;
    std::shared_ptr<FileIndex> index;
    std::mutex mutex;
    std::condition_variable publishedOne;
    std::vector<FileIndex::Delta> deltas;  // guarded by mutex
};

// A root removed is unloaded at once and is no entry any more, so no sweep
// unloads it: the next sweep must still hand its pages back, and only once.
TEST(FileIndexMemory, TheSweepAfterAnUnloadHandsTheMemoryBack) {
    testing::TempDir temp;
    testing::FakeClock clock;
    testing::writeTreeFile(temp / "root/src/a.c", "a");
    const std::string rootReal = fs::canonical(temp / "root").string();
    int handedBack = 0;
    auto index = FileIndex::create(clock, FileIndex::Hooks{.latency = 5ms, .handBackMemory = [&] { ++handedBack; }});
    index->snapshot("r", rootReal, false);
    index->sweep(clock.now());
    EXPECT_EQ(handedBack, 0);  // nothing was freed
    index->unload("r");
    index->unload("never-built");
    index->sweep(clock.now());
    EXPECT_EQ(handedBack, 1);
    index->sweep(clock.now());
    EXPECT_EQ(handedBack, 1);
}

TEST_F(IndexedTree, AFirstWalkListsWhatSearchReads) {
    const auto first = index->snapshot("r", rootReal, false);
    EXPECT_EQ(first.generation, 1);
    const auto listed = first.texts();
    EXPECT_TRUE(holds(listed, "src/a.c"));
    EXPECT_TRUE(holds(listed, "src/lib/b.c"));
    EXPECT_FALSE(holds(listed, "node_modules/pkg/x.js"));
    EXPECT_FALSE(holds(listed, "nested/inner.c"));
    EXPECT_FALSE(holds(listed, ".git/HEAD"));
    const auto skipped = index->skipped("r");
    ASSERT_TRUE(skipped);
    ASSERT_EQ(skipped->size(), 1u);
    EXPECT_EQ(skipped->front().path, "node_modules");
    ASSERT_EQ(published().size(), 1u);
    EXPECT_TRUE(published().front().full);
}

TEST_F(IndexedTree, FileSystemEventsBecomeIncrementalUpdates) {
    paths();
    testing::writeTreeFile(temp / "root/src/new.c", "n");
    ASSERT_TRUE(eventuallyHolds("src/new.c", true));
    // The table changes before its listeners hear of it: wait for the delta.
    ASSERT_TRUE(testing::eventually([&] { return published().size() >= 2u; }));
    const auto afterAdd = published();
    EXPECT_FALSE(afterAdd.back().full);
    EXPECT_TRUE(holds(afterAdd.back().touched, "src/new.c"));

    fs::remove(temp / "root/src/new.c");
    ASSERT_TRUE(eventuallyHolds("src/new.c", false));
    ASSERT_TRUE(testing::eventually([&] { return holds(published().back().removed, "src/new.c"); }));

    // A folder that appears is watched at once and walked whole.
    testing::writeTreeFile(temp / "root/fresh/deep/c.c", "c");
    ASSERT_TRUE(eventuallyHolds("fresh/deep/c.c", true));
    testing::writeTreeFile(temp / "root/fresh/deep/d.c", "d");
    ASSERT_TRUE(eventuallyHolds("fresh/deep/d.c", true));

    // A renamed folder takes its files along.
    fs::rename(temp / "root/src/lib", temp / "root/src/moved");
    ASSERT_TRUE(eventuallyHolds("src/moved/b.c", true));
    ASSERT_TRUE(eventuallyHolds("src/lib/b.c", false));

    // Changes where no walk goes (skipped, nested repositories, git's own)
    // never reach the list; a later change elsewhere shows the index moved on.
    testing::writeTreeFile(temp / "root/node_modules/pkg/y.js", "y");
    testing::writeTreeFile(temp / "root/nested/other.c", "o");
    testing::writeTreeFile(temp / "root/.git/index", "i");
    testing::writeTreeFile(temp / "root/src/last.c", "l");
    ASSERT_TRUE(eventuallyHolds("src/last.c", true));
    const auto listed = paths();
    EXPECT_FALSE(holds(listed, "node_modules/pkg/y.js"));
    EXPECT_FALSE(holds(listed, "nested/other.c"));
    EXPECT_FALSE(holds(listed, ".git/index"));
}

// The same root id and folder, but a new tree: it is watched and listed again.
TEST_F(IndexedTree, ARootRemovedAndMadeAgainIsWatchedAgain) {
    paths();
    index->waitIdle();
    fs::remove_all(temp / "root");
    testing::writeTreeFile(temp / "root/again/c.c", "c");
    ASSERT_TRUE(publishedWith("again/c.c"));
    ASSERT_TRUE(publishedWith("src/a.c", true));
    const auto listed = paths();
    EXPECT_TRUE(holds(listed, "again/c.c"));
    EXPECT_FALSE(holds(listed, "src/a.c"));

    testing::writeTreeFile(temp / "root/again/d.c", "d");
    ASSERT_TRUE(publishedWith("again/d.c"));
    EXPECT_TRUE(index->usage().at("r").watched);
}

TEST_F(IndexedTree, RescansNeverIndexInsideGitFolders) {
    paths();
    index->waitIdle();
    const auto before = index->snapshot("r", rootReal, false).generation;
    // A batch naming git's folder and a deep look at the root, as after a
    // lost event queue.
    index->changed("r", rootReal, RootWatcher::Batch{.dirs = {".git", "src"}, .recursive = {".git/refs"}});
    index->waitIdle();
    index->changed("r", rootReal, RootWatcher::Batch{.rescan = true});
    index->waitIdle();
    const auto after = index->snapshot("r", rootReal, false);
    EXPECT_GT(after.generation, before);
    for (const auto& path : after.texts()) EXPECT_FALSE(path.starts_with(".git/")) << path;
}

// Git answers while the watcher is made; the folders it ignores are then
// neither listed nor watched, also when they appear later.
TEST(FileIndexRepository, LeavesGitsIgnoredFoldersOutOfTheWalkAndTheWatch) {
    testing::TempDir temp;
    testing::writeTreeFile(temp / "repo/src/a.c", "a");
    testing::writeTreeFile(temp / "repo/build/obj/o.c", "o");
    testing::writeTreeFile(temp / "repo/build/obj/deeper/p.c", "p");
    testing::writeTreeFile(temp / "repo/.git/HEAD", "ref: refs/heads/main\n");
    const std::string rootReal = fs::canonical(temp / "repo").string();
    testing::FakeClock clock;
    std::mutex mutex;
    RootWatcher* made = nullptr;  // guarded by mutex
    auto index = FileIndex::create(
        clock, FileIndex::Hooks{.ignoredFolders = [](const std::string&) { return std::set<std::string>{"build"}; },
                                .checkIgnored =
                                    [](const std::vector<std::string>& folders, const std::string&) {
                                        std::set<std::string> ignored;
                                        for (const auto& folder : folders)
                                            if (folder.starts_with("build/")) ignored.insert(folder);
                                        return ignored;
                                    },
                                .latency = 5ms,
                                .makeWatcher =
                                    [&](const fs::path& root, std::chrono::milliseconds latency,
                                        RootWatcher::OnChange onChange, RootWatcher::Options options) {
                                        auto watcher =
                                            RootWatcher::create(root, latency, std::move(onChange), std::move(options));
                                        std::scoped_lock lock(mutex);
                                        made = watcher.get();
                                        return watcher;
                                    }});
    auto listed = [&] { return index->snapshot("r", rootReal, true).texts(); };
    auto watched = [&] {
        std::scoped_lock lock(mutex);
        return made != nullptr ? made->watchedFolders() : 0;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"src/a.c"}));
    const auto skipped = index->skipped("r");
    ASSERT_TRUE(skipped);
    ASSERT_EQ(skipped->size(), 1u);
    EXPECT_EQ(skipped->front().path, "build");
    EXPECT_EQ(skipped->front().skip.kind.rawValue, SearchSkipKind::kGitignored);
    EXPECT_EQ(watched(), 2u);  // the root and src

    testing::writeTreeFile(temp / "repo/build/fresh/q.c", "q");
    testing::writeTreeFile(temp / "repo/src/more/r.c", "r");
    ASSERT_TRUE(testing::eventually([&] { return holds(listed(), "src/more/r.c"); }));
    EXPECT_FALSE(holds(listed(), "build/fresh/q.c"));
    EXPECT_EQ(watched(), 3u);  // src/more joined, build/fresh did not
}

// A plain folder's walk watches each folder before it reads it, so a nested
// repository (a ".git" folder or file) is watched before it is known; it is
// let go after the walk, and a plain folder's own folders all stay.
TEST(FileIndexFolder, LetsGoOfTheNestedRepositoriesItsWalkWatched) {
    for (const char* nestedGit : {"", "nested/.git/HEAD", "nested/.git"}) {
        SCOPED_TRACE(nestedGit);
        testing::TempDir temp;
        testing::writeTreeFile(temp / "root/src/a.c", "a");
        testing::writeTreeFile(temp / "root/src/lib/b.c", "b");
        testing::writeTreeFile(temp / "root/nested/inner/n.c", "n");
        if (*nestedGit != '\0') testing::writeTreeFile(temp / "root" / nestedGit, "ref: refs/heads/main\n");
        const std::string rootReal = fs::canonical(temp / "root").string();
        testing::FakeClock clock;
        std::mutex mutex;
        RootWatcher* made = nullptr;  // guarded by mutex
        auto index = FileIndex::create(
            clock, FileIndex::Hooks{.latency = 5ms,
                                    .makeWatcher = [&](const fs::path& root, std::chrono::milliseconds latency,
                                                       RootWatcher::OnChange onChange, RootWatcher::Options options) {
                                        auto watcher =
                                            RootWatcher::create(root, latency, std::move(onChange), std::move(options));
                                        std::scoped_lock lock(mutex);
                                        made = watcher.get();
                                        return watcher;
                                    }});
        const auto listed = index->snapshot("r", rootReal, false).texts();
        EXPECT_EQ(holds(listed, "nested/inner/n.c"), *nestedGit == '\0');
        std::scoped_lock lock(mutex);
        ASSERT_NE(made, nullptr);
        // The root, src and src/lib, and nested and nested/inner where no
        // repository is.
        EXPECT_EQ(made->watchedFolders(), *nestedGit == '\0' ? 5u : 3u);
    }
}

}  // namespace
}  // namespace tolvan
