#include "TolvanDaemon/files/SymbolFiles.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileIndexSymbolSource.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToyLanguage.h"

namespace tolvan {
namespace {

// A file service with one toy-language root and the symbol index attached
// to it. No background threads: nothing reaches the symbol table unless the
// file service passes it on.
class SymbolFilesTest : public ::testing::Test {
protected:
    SymbolFilesTest() {
        root = temp / "root";
        testing::writeTreeFile(root / "a.toy", "fn alpha\n");
        files = FileService::create(temp / "data", {}, clock);
        files->saveRoot({.id = "web", .name = "", .path = root.string()});
        SymbolIndex::Options options;
        options.files = std::make_shared<FileIndexSymbolSource>(files->sharedIndex());
        options.languages = std::make_shared<testing::ToyLanguages>();
        options.cacheDir = temp / "data" / "index";
        options.clock = &clock;
        options.backgroundThreads = false;
        index = std::make_shared<SymbolIndex>(std::move(options));
        symbols = std::make_shared<SymbolFiles>(files, index);
    }

    std::vector<std::string> found(const std::string& query) {
        std::vector<std::string> out;
        for (const SymbolHit& hit : symbols->symbols("web", query, 50))
            if (hit.name == query) out.push_back(hit.path);
        return out;
    }

    std::optional<IndexUsage> usageOfWeb() {
        for (const IndexUsage& usage : files->storage().indexUsage())
            if (usage.root == "web") return usage;
        return std::nullopt;
    }

    testing::TempDir temp;
    testing::FakeClock clock;
    std::filesystem::path root;
    std::shared_ptr<FileService> files;
    std::shared_ptr<SymbolIndex> index;
    std::shared_ptr<SymbolFiles> symbols;
};

TEST_F(SymbolFilesTest, AWriteAnswersOnlyOnceTheSymbolTableHoldsIt) {
    ASSERT_EQ(found("alpha"), std::vector<std::string>{"a.toy"});

    files->access().write("web", WriteFileRequest{.path = "b.toy", .text = "fn beta\n", .create = true}, false);
    EXPECT_EQ(found("beta"), std::vector<std::string>{"b.toy"});

    const std::optional<std::string> etag = files->access().read("web", "a.toy").etag;
    files->access().write("web", WriteFileRequest{.path = "a.toy", .text = "fn gamma\n", .ifMatch = etag}, false);
    EXPECT_EQ(found("gamma"), std::vector<std::string>{"a.toy"});
    EXPECT_TRUE(found("alpha").empty());
}

TEST_F(SymbolFilesTest, StorageUsageAndFreeMemoryCountTheSymbolTable) {
    found("alpha");
    index->flushCacheWrites();  // a table whose cache file is not written yet stays loaded
    const std::optional<IndexUsage> loaded = usageOfWeb();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->symbolFiles, 1);
    EXPECT_EQ(loaded->symbols, 1);
    EXPECT_GT(loaded->symbolsBytes, 0);
    EXPECT_GT(loaded->cacheBytes, 0);
    EXPECT_TRUE(loaded->lastUsed);

    const auto [unloaded, bytes] = files->storage().unloadClosed();
    EXPECT_EQ(unloaded, std::vector<std::string>{"web"});
    EXPECT_EQ(bytes, loaded->memoryBytes());
    EXPECT_TRUE(index->usage().empty());
    const std::optional<IndexUsage> after = usageOfWeb();
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->symbols);
    EXPECT_EQ(after->cacheBytes, loaded->cacheBytes);  // unloading keeps the cache file
}

TEST_F(SymbolFilesTest, StorageRulesSetTheSymbolIndexIdleLimit) {
    const struct {
        const char* label;
        std::optional<std::int64_t> minutes;
        std::int64_t idleSeconds;
        bool unloaded;
    } cases[] = {
        {"within a minute", 1, 59, false},
        {"past a minute", 1, 61, true},
        {"past the default limit with two hours", 120, 20 * 60, false},
        {"no limit", std::nullopt, 365 * 86'400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        files->storage().setStorageRules(StorageRules{.closedProjectMinutes = c.minutes});
        found("alpha");  // loads the table (again) and marks it used now
        index->flushCacheWrites();
        index->sweep(Timestamp{clock.now().millisSinceEpoch + c.idleSeconds * 1000});
        EXPECT_EQ(index->usage().contains("web"), !c.unloaded);
    }
}

// A root's tables and open marks age as time passes: a wall clock stepped
// a day forward makes nothing idle or closed at once, one stepped a day back
// keeps nothing loaded or open for a day.
class SymbolFilesClockTest : public SymbolFilesTest, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(SymbolFilesClockTest, IdleTablesAndOpenRootsAgeAsTimePassesWhateverTheWallClockSteps) {
    const std::int64_t step = GetParam();
    files->storage().setStorageRules(StorageRules{.closedProjectMinutes = 1});
    found("alpha");  // loads the table and marks it used now
    index->flushCacheWrites();
    clock.stepWall(step);
    index->sweep(clock.now());
    EXPECT_TRUE(index->usage().contains("web"));
    EXPECT_TRUE(files->sharedIndex()->usage().contains("web"));
    clock.advance(61'000);
    index->sweep(clock.now());
    EXPECT_FALSE(index->usage().contains("web"));
    EXPECT_FALSE(files->sharedIndex()->usage().contains("web"));

    // Open, a root stays loaded past the idle limit for its window.
    files->projectOpened(Project{.id = "p", .folders = {"web"}}, clock.now());
    index->waitForBuilds();
    index->flushCacheWrites();
    clock.stepWall(step);
    clock.advance(61'000);
    index->sweep(clock.now());
    EXPECT_TRUE(index->usage().contains("web"));
    clock.advance(std::chrono::milliseconds(FileIndex::kOpenWindow).count());
    index->sweep(clock.now());
    EXPECT_FALSE(index->usage().contains("web"));
}

INSTANTIATE_TEST_SUITE_P(WallSteps, SymbolFilesClockTest, ::testing::Values(testing::kDayMillis, -testing::kDayMillis));

TEST_F(SymbolFilesTest, DeletingAnIndexRemovesOnlyACacheFileInsideTheIndexFolder) {
    const std::filesystem::path data = temp / "data";
    const std::string absolute = (temp / "abs").string();
    const struct {
        std::string id;
        std::filesystem::path file;
        bool removed;
    } cases[] = {
        {"web", data / "index" / "web.bin", true}, {"web--feature", data / "index" / "web--feature.bin", true},
        {"../x", data / "x.bin", false},           {"../../outside", temp / "outside.bin", false},
        {absolute, temp / "abs.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        testing::writeTreeFile(c.file, "cache");
        files->storage().deleteIndex(c.id);
        EXPECT_EQ(!std::filesystem::exists(c.file), c.removed);
    }
}

TEST_F(SymbolFilesTest, OpeningAProjectWarmsTheSymbolTablesOfItsFreshRoots) {
    ASSERT_TRUE(index->usage().empty());
    files->projectOpened(Project{.id = "p", .folders = {"web"}}, clock.now());
    index->waitForBuilds();
    ASSERT_TRUE(index->usage().contains("web"));
    EXPECT_EQ(index->usage().at("web").symbols, 1);

    // Opened again past the warm gap but while its root is still open: the
    // root is not fresh, so nothing is warmed.
    index->flushCacheWrites();  // a table with an unwritten cache file stays loaded
    index->unload("web");
    clock.advance(30'000);
    files->projectOpened(Project{.id = "p", .folders = {"web"}}, clock.now());
    index->waitForBuilds();
    EXPECT_FALSE(index->usage().contains("web"));
}

}  // namespace
}  // namespace tolvan
