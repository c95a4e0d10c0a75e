#include "TolvanDaemon/box/DaemonServices.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/box/StorageService.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "tests/support/FullDisk.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(DaemonServices, CopiesShareEveryService) {
    testing::TempDir dir;
    const DaemonServices services(dir / "data", std::make_shared<testing::MemorySecretStore>(), "Box");
    const DaemonServices copy = services;
    EXPECT_EQ(copy.devices, services.devices);
    EXPECT_EQ(copy.projects, services.projects);
    EXPECT_EQ(copy.investigations, services.investigations);
    EXPECT_EQ(copy.storage, services.storage);
    EXPECT_EQ(copy.signals, services.signals);
    EXPECT_EQ(services.devices->boxName(), "Box");
    EXPECT_EQ(services.dataDir, dir / "data");
}

// The storage report is read from the box's own pack store, result buffer and
// grammar cache: an installed pack, a held result and a loaded grammar each
// show, and freeing memory lets the idle grammar go but keeps the result.
TEST(DaemonServices, TheStorageReportCountsInstalledPacksHeldResultsAndLoadedGrammars) {
    testing::TempDir dir;
    const auto data = dir / "data";
    // go comes from a former run, so the box finds it at start; the process's
    // cache forgets it before and after, so no other test sees it.
    GrammarCache::shared().remove("go");
    {
        GrammarCache own;
        std::ostringstream log;
        PackStore(data, PackManifest::entries(), {}, own, log).installAndWait({"go"});
    }
    struct ForgetGo {
        ~ForgetGo() { GrammarCache::shared().remove("go"); }
    } forgetGo;

    const DaemonServices services(data, std::make_shared<testing::MemorySecretStore>());
    const StorageReport empty = services.storage->report();
    EXPECT_EQ(empty.processName, "tolvand");  // the daemon's, unless its builder names another
    ASSERT_EQ(empty.packs.size(), 1u);
    EXPECT_EQ(empty.packs[0].id, "go");
    EXPECT_EQ(empty.packs[0].name, "Go");
    const auto folders = PackStore::installedPacks(services.packs->dir(), PackManifest::entries());
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(empty.packs[0].bytes, FileStorage::folderSize(folders[0].second));
    EXPECT_GT(empty.packs[0].bytes, 0);
    EXPECT_EQ(empty.results, 0);
    EXPECT_EQ(empty.resultsBytes, 0);

    const auto file = dir / "rows.db";
    testing::execSQLite(file,
                        "create table t (n integer, s text);"
                        "with recursive c(n) as (select 1 union all select n + 1 from c where n < 50)"
                        " insert into t select n, printf('row %d', n) from c;");
    DBConnection rows{.id = "rows", .name = "rows", .kind = DBKind::sqlite()};
    rows.database = file.string();
    services.database->save({rows, std::nullopt}, true);
    // A first page larger than the result. Its answer may come with every
    // row in but the run not yet ended (its wait is short and the machine
    // may be busy); the buffer trims a result's rows to their size when the
    // run ends, so only from then on does its account no longer move.
    const ResultPage first = services.databases->runs().query("rows", {.sql = "select n, s from t", .limit = 100});
    ASSERT_EQ(first.rows.size(), 50u);
    for (ResultPage past = first; past.state.isRunning();)
        past = services.database->results().page(first.resultID, 50, 1, std::chrono::milliseconds(1000));
    ASSERT_TRUE(GrammarCache::shared().grammar("go"));

    const StorageReport held = services.storage->report();
    EXPECT_EQ(held.results, 1);
    EXPECT_GT(held.resultsBytes, 0);
    EXPECT_EQ(held.resultsBytes, services.database->results().accountedBytes(first.resultID).value_or(-1));
    const auto go =
        std::find_if(held.grammars.begin(), held.grammars.end(), [](const GrammarMemory& g) { return g.id == "go"; });
    EXPECT_NE(go, held.grammars.end());

    const MemoryFreed freed = services.storage->freeMemory();
    EXPECT_NE(std::find(freed.grammars.begin(), freed.grammars.end(), "go"), freed.grammars.end());
    const StorageReport after = services.storage->report();
    EXPECT_TRUE(std::none_of(after.grammars.begin(), after.grammars.end(),
                             [](const GrammarMemory& g) { return g.id == "go"; }));
    EXPECT_EQ(after.results, 1);  // the open cards' results stay
    EXPECT_EQ(after.packs, empty.packs);
}

TEST(DaemonServices, WithNothingKnownTheSeedIsTheEmptyDefaultProject) {
    testing::TempDir dir;
    const DaemonServices services(dir.path(), std::make_shared<testing::MemorySecretStore>());
    const auto projects = services.projects->list();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0], Project::make("default", "Default", {}, {}, {}));
    EXPECT_TRUE(std::filesystem::exists(dir / "projects.json"));
}

TEST(DaemonServices, AProjectKeepsTheConnectionsThatAreSaved) {
    testing::TempDir dir;
    const DaemonServices services(dir / "data", std::make_shared<testing::MemorySecretStore>());
    DBConnection saved{.id = "shop", .name = "shop", .kind = DBKind::sqlite()};
    saved.database = (dir / "shop.db").string();
    services.database->save({saved, std::nullopt}, true);

    services.projects->save(Project::make("work", "Work", {}, {}, {"shop", "gone"}), true);
    EXPECT_EQ(services.projects->project("work").connections, (std::vector<std::string>{"shop"}));
}

TEST(DaemonServices, AFileInPlaceOfTheDataFolderFailsBeforeAnyStoreWrites) {
    testing::TempDir dir;
    writeFileAtomically(dir / "data", "not a folder");
    EXPECT_ANY_THROW(DaemonServices(dir / "data", std::make_shared<testing::MemorySecretStore>()));
    EXPECT_EQ(readFileIfExists(dir / "data", 100), "not a folder");
}

// What a kill -9 in the middle of saves leaves in the box's folders.
TEST(DaemonServices, StartRemovesTheTemporaryFilesThatKilledSavesLeft) {
    testing::TempDir dir;
    const std::int64_t hourAgo = Timestamp::now().millisSinceEpoch - 3'600'000;
    const auto leave = [&](const std::filesystem::path& file, bool old) {
        ensureDirectory(file.parent_path());
        writeFileAtomically(file, "half a save");
        if (!old) return;
        const timespec times[2] = {{hourAgo / 1000, 0}, {hourAgo / 1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    const struct {
        std::filesystem::path file;
        bool old;
        bool kept;
    } cases[] = {
        {".projects.json.Ab12Cd", true, false},
        {".connections.json.000000", true, false},
        {"investigations/.6F9619FF-8B86-D011-B42D-00C04FC964FF.json.xYz789", true, false},
        {"recent/.default.json.QQQQQQ", true, false},
        {"tls/.cert.pem.a0a0a0", true, false},
        {"recent/.default.json.RRRRRR", false, true},  // just written: perhaps another box's save
        {"notes.txt", true, true},
        {".hidden", true, true},
        {"investigations/keep.json.abcdef", true, true},
        {"elsewhere/.mine.json.abcdef", true, true},  // not a folder of the box
    };
    for (const auto& c : cases) leave(dir / c.file, c.old);

    const DaemonServices services(dir.path(), std::make_shared<testing::MemorySecretStore>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(std::filesystem::exists(dir / c.file), c.kept);
    }
    EXPECT_EQ(readFileIfExists(dir / "notes.txt"), "half a save");
}

// A pack install killed with -9 leaves its staging folder, grammar inside.
TEST(DaemonServices, StartRemovesThePackStagingFoldersThatKilledInstallsLeft) {
    testing::TempDir dir;
    const std::int64_t hourAgo = Timestamp::now().millisSinceEpoch - 3'600'000;
    const struct {
        const char* folder;
        bool old;
        bool kept;
    } cases[] = {
        {"packs/.incoming-6F9619FF-8B86-D011-B42D-00C04FC964FF", true, false},
        {"packs/.outgoing-6F9619FF-8B86-D011-B42D-00C04FC964FE", true, false},
        {"packs/.incoming-6F9619FF-8B86-D011-B42D-00C04FC964FD", false, true},  // an install under way
        {"packs/go@0.23.4", true, true},
        {"elsewhere/.incoming-6F9619FF-8B86-D011-B42D-00C04FC964FC", true, true},
    };
    for (const auto& c : cases) {
        ensureDirectory(dir / c.folder);
        writeFileAtomically(dir / c.folder / "grammar.so", std::string(4096, 'g'));
        if (!c.old) continue;
        const timespec times[2] = {{hourAgo / 1000, 0}, {hourAgo / 1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / c.folder).c_str(), times, 0), 0);
    }
    const DaemonServices services(dir.path(), std::make_shared<testing::MemorySecretStore>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(std::filesystem::exists(dir / c.folder), c.kept);
    }
}

// A query on a full disk leaves a torn history line, and a kill leaves the
// rest as it was: the box starts again on that disk with what it had.
TEST(DaemonServices, StartsAgainOnAFullDiskWithATornHistoryLine) {
    testing::FullDisk disk(4u << 20);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const auto secrets = std::make_shared<testing::MemorySecretStore>();
    {
        const DaemonServices services(disk.path(), secrets);
        services.snippets->save(Snippet{.id = "s", .name = "S", .sql = "select 1"});
        HistoryEntry entry;
        entry.connection = "shop";
        entry.sql = "select 1";
        services.database->history().record(entry);
        services.projects->list();
    }
    const std::string history = *readFileIfExists(disk / "history.jsonl");
    {
        std::ofstream torn(disk / "history.jsonl", std::ios::app);
        torn << R"({"connection":"shop","durationMs":)";
    }
    disk.fill();
    std::unique_ptr<DaemonServices> again;
    ASSERT_NO_THROW(again = std::make_unique<DaemonServices>(disk.path(), secrets));
    EXPECT_EQ(again->database->history().list(std::nullopt, std::nullopt, 10).size(), 1u);
    EXPECT_EQ(again->snippets->list().size(), 1u);
    EXPECT_EQ(again->projects->list().size(), 1u);
    EXPECT_EQ(readFileIfExists(disk / "history.jsonl"), history);
}

}  // namespace
}  // namespace tolvan
