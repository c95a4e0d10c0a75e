#include "TolvanDaemon/files/FileStorage.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/files/IndexUsage.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// When the kernel's inotify watch limit runs out, a root's file list is only
// refreshed by the staleness rule; the storage report has to say so, or a
// person sees a stale finder with no hint why.
TEST(FileStorage, StorageReportShowsARootLeftUnwatchedByTheWatchLimit) {
    enum class Limit { None, AtCreation, AfterAFolderAppeared };
    const struct {
        const char* what;
        Limit limit;
        bool reported;
    } cases[] = {
        {"watched as usual", Limit::None, false},
        {"limit ran out while watching the tree", Limit::AtCreation, true},
        {"limit ran out for a folder that appeared later", Limit::AfterAFolderAppeared, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir temp;
        testing::FakeClock clock;
        testing::writeTreeFile(temp / "root/a.txt", "a");
        const std::string rootReal = fs::canonical(temp / "root").string();

        std::mutex mutex;
        RootWatcher::OnChange deliver;
        std::atomic<bool> made = false;
        FileIndex::Hooks hooks{.latency = 5ms};
        hooks.makeWatcher = [&](const fs::path& root, std::chrono::milliseconds latency, RootWatcher::OnChange onChange,
                                RootWatcher::Options options) -> std::unique_ptr<RootWatcher> {
            if (c.limit == Limit::AtCreation) {
                *options.limitReached = true;
                made = true;
                return nullptr;
            }
            {
                std::scoped_lock lock(mutex);
                deliver = onChange;
            }
            auto watcher = RootWatcher::create(root, latency, std::move(onChange), std::move(options));
            made = true;
            return watcher;
        };
        const auto index = FileIndex::create(clock, hooks);
        const auto files = FileService::create(temp / "data", {}, clock, index);
        files->saveRoot({.id = "proj", .name = "Project", .path = rootReal});

        index->snapshot("proj", rootReal, false);
        ASSERT_TRUE(testing::eventually([&] {
            const auto usage = index->usage();
            return made.load() && usage.contains("proj");
        }));
        if (c.limit == Limit::AfterAFolderAppeared) {
            RootWatcher::OnChange onChange;
            {
                std::scoped_lock lock(mutex);
                onChange = deliver;
            }
            ASSERT_TRUE(onChange);
            onChange(RootWatcher::Batch{.recursive = {"new"}, .limitReached = true});
        }

        const auto usages = files->storage().indexUsage();
        const auto found =
            std::find_if(usages.begin(), usages.end(), [](const IndexUsage& u) { return u.root == "proj"; });
        ASSERT_NE(found, usages.end());
        EXPECT_EQ(found->watchLimited.value_or(false), c.reported);
        EXPECT_EQ(nlohmann::json(*found).contains("watchLimited"), c.reported);
        EXPECT_EQ(nlohmann::json(*found).value("watchLimited", false), c.reported);
    }
}

TEST(FileStorage, AReportWithoutTheWatchLimitFlagStillReads) {
    const auto usage = nlohmann::json::parse(R"({"root":"r","name":"R","exists":true,"open":false,
        "pathsBytes":0,"symbolsBytes":0,"cacheBytes":0})")
                           .get<IndexUsage>();
    EXPECT_FALSE(usage.watchLimited.has_value());
}

}  // namespace
}  // namespace tolvan
