/*
 * Runs a file service on a temporary data folder and checks its storage side: the index usage
 * report, and how storage.json and search.json are read at start and written on a change. The
 * watch limit test puts its own watcher factory into the file index, so the limit can be hit at a
 * chosen moment without using up real watches. The damage tests plant a broken file before the
 * service is created, then look at the settings in force, the log lines and the files left on
 * disk.
 */
#include "TolvanDaemon/files/FileStorage.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/files/IndexUsage.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/util/JSONListFile.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/CorruptFiles.h"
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
    // The limit can be hit at two moments that reach the index by different ways: through the
    // options while the watcher is being made, or through a later change batch.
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

        // The hook may run on another thread than the test's, so the callback it hands out is
        // guarded by this mutex and its completion is told through an atomic.
        std::mutex mutex;
        RootWatcher::OnChange deliver;
        std::atomic<bool> made = false;
        FileIndex::Hooks hooks{.latency = 5ms};
        hooks.makeWatcher = [&](const fs::path& root, std::chrono::milliseconds latency, RootWatcher::OnChange onChange,
                                RootWatcher::Options options) -> std::unique_ptr<RootWatcher> {
            // Hitting the limit at creation means setting the shared flag and handing back no
            // watcher at all. The flag is set before made, so a test that sees made also sees the
            // limit.
            if (c.limit == Limit::AtCreation) {
                *options.limitReached = true;
                made = true;
                return nullptr;
            }
            {
                // The callback is copied before the call below moves it into the real watcher; the
                // other way round, deliver could be left empty.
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

        // Asking for a snapshot is what sets the index to work on the root. The wait then needs
        // both signs, the hook having finished and the root being listed in the usage, before the
        // report is worth reading.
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
            // Plays the watcher's part by hand: one new folder to rescan, with the limit reached
            // while watching it. The callback was copied out first, so it runs without the mutex
            // held.
            onChange(RootWatcher::Batch{.recursive = {"new"}, .limitReached = true});
        }

        const auto usages = files->storage().indexUsage();
        const auto found =
            std::find_if(usages.begin(), usages.end(), [](const IndexUsage& u) { return u.root == "proj"; });
        ASSERT_NE(found, usages.end());
        // An absent flag and a false one count the same in the struct, but the JSON is held to
        // more: the key must be missing altogether when nothing was limited, and true when
        // something was.
        EXPECT_EQ(found->watchLimited.value_or(false), c.reported);
        EXPECT_EQ(nlohmann::json(*found).contains("watchLimited"), c.reported);
        EXPECT_EQ(nlohmann::json(*found).value("watchLimited", false), c.reported);
    }
}

// The flag is optional when reading too: JSON without the key parses and leaves the field empty
// instead of throwing.
TEST(FileStorage, AReportWithoutTheWatchLimitFlagStillReads) {
    const auto usage = nlohmann::json::parse(R"({"root":"r","name":"R","exists":true,"open":false,
        "pathsBytes":0,"symbolsBytes":0,"cacheBytes":0})")
                           .get<IndexUsage>();
    EXPECT_FALSE(usage.watchLimited.has_value());
}

// A damaged rules or scopes file is set aside with one line, the box goes on
// with the defaults, and the next change writes a sound file beside it.
TEST(FileStorage, ADamagedRulesOrScopesFileIsSetAsideAndTheDefaultsGoOn) {
    // Each row gives a file, a sound text from which the damaged variants are made, a change that
    // makes the service write the file, and a test for the defaults. The change must set something
    // other than the defaults, such as 5 minutes and 2 days, or the reload at the end could not
    // tell a saved file from a lost one.
    const struct {
        const char* file;
        const char* sound;
        std::function<void(FileService&)> change;
        std::function<bool(FileService&)> defaults;
    } files[] = {
        {"storage.json", R"({"cacheDays":3,"closedProjectMinutes":10})",
         [](FileService& f) { f.storage().setStorageRules({.closedProjectMinutes = 5, .cacheDays = 2}); },
         [](FileService& f) { return f.storage().storageRules() == StorageRules{}; }},
        {"search.json", R"({"proj":{"excluded":["sub"]}})",
         [](FileService& f) { f.storage().setScope("proj", SearchScope::make(true, {}, {})); },
         [](FileService& f) { return f.storage().scope("proj").scope == SearchScope{}; }},
    };
    for (const auto& file : files) {
        for (const auto& damage : testing::corruptCases(file.sound)) {
            SCOPED_TRACE(std::string(file.file) + ", " + damage.name);
            testing::TempDir temp;
            testing::FakeClock clock;
            ensureDirectory(temp / "data");
            ensureDirectory(temp / "root");
            JSONListFile<FileRoot>::Map roots;
            // The scope row names the root proj, so the root list is written before the service is
            // created on the same folder.
            roots.emplace("proj", FileRoot{.id = "proj", .name = "Project", .path = (temp / "root").string()});
            JSONListFile<FileRoot>(temp / "data", "files.json").save(roots);
            testing::plantCorrupt(damage, temp / "data" / file.file);
            testing::LogLines log;
            const auto service = FileService::create(temp / "data", {}, clock, nullptr, log.sink());

            EXPECT_TRUE(file.defaults(*service));
            // The name is the whole file name with a suffix, so search.json goes to
            // search.json.corrupt.
            const fs::path aside = temp / "data" / (std::string(file.file) + ".corrupt");
            EXPECT_TRUE(testing::holdsPlanted(damage, aside));
            // This has to be an ASSERT, as the checks below index the first line.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.naming(aside), 1u);
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test: the line has to open with the program name and the full path of the
            // damaged file.
            EXPECT_EQ(log.lines()[0].rfind("tolvand: " + (temp / "data" / file.file).string() + " ", 0), 0u)
                << log.lines()[0];

            file.change(*service);
            EXPECT_TRUE(fs::is_regular_file(temp / "data" / file.file));
            EXPECT_TRUE(testing::holdsPlanted(damage, aside));
            // A second service on the same folder reads back what the change wrote. It shares the
            // log, so the count staying at 1 shows that the new file was read without complaint.
            EXPECT_FALSE(file.defaults(*FileService::create(temp / "data", {}, clock, nullptr, log.sink())));
            EXPECT_EQ(log.lines().size(), 1u);
        }
    }
}

// One root's damaged scope leaves the others in force, and the file keeps
// what could be read once the damaged one is set aside.
TEST(FileStorage, AScopesFileWithOneDamagedRootKeepsTheOthers) {
    testing::TempDir temp;
    testing::FakeClock clock;
    ensureDirectory(temp / "data");
    // The text is valid JSON as a whole; just the entry bad has the wrong type, a string where a
    // list belongs.
    const std::string damaged = R"({"good":{"excluded":["sub"]},"bad":{"excluded":"not a list"}})";
    writeFileAtomically(temp / "data" / "search.json", damaged);
    testing::LogLines log;
    const auto service = FileService::create(temp / "data", {}, clock, nullptr, log.sink());
    (void)service;
    // The copy set aside is the complete old text, the good entry included, so nothing of the
    // damaged scope is lost.
    EXPECT_EQ(readFileIfExists(temp / "data" / "search.json.corrupt"), damaged);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("(search scopes: 1)"), std::string::npos) << log.lines()[0];
    // No setting was changed here, so creating the service alone has to rewrite the file. The
    // texts are compared as parsed JSON, which leaves spacing and key order free.
    const auto kept = readFileIfExists(temp / "data" / "search.json");
    ASSERT_TRUE(kept);
    EXPECT_EQ(nlohmann::json::parse(*kept), nlohmann::json::parse(R"({"good":{"excluded":["sub"]}})"));
}

}  // namespace
}  // namespace tolvan
