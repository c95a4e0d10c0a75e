#include "TolvanDaemon/box/DaemonServices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/devices/MemorySecretStore.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(DaemonServices, CopiesShareEveryService) {
    testing::TempDir dir;
    const DaemonServices services(dir / "data", std::make_shared<MemorySecretStore>(), "Box");
    const DaemonServices copy = services;
    EXPECT_EQ(copy.devices, services.devices);
    EXPECT_EQ(copy.projects, services.projects);
    EXPECT_EQ(copy.investigations, services.investigations);
    EXPECT_EQ(copy.storage, services.storage);
    EXPECT_EQ(copy.signals, services.signals);
    EXPECT_EQ(services.devices->boxName(), "Box");
    EXPECT_EQ(services.dataDir, dir / "data");
}

TEST(DaemonServices, WithNothingKnownTheSeedIsTheEmptyDefaultProject) {
    testing::TempDir dir;
    const DaemonServices services(dir.path(), std::make_shared<MemorySecretStore>());
    const auto projects = services.projects->list();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0], Project::make("default", "Default", {}, {}, {}));
    EXPECT_TRUE(std::filesystem::exists(dir / "projects.json"));
}

TEST(DaemonServices, AProjectKeepsTheConnectionsThatAreSaved) {
    testing::TempDir dir;
    const DaemonServices services(dir / "data", std::make_shared<MemorySecretStore>());
    DBConnection saved{.id = "shop", .name = "shop", .kind = DBKind::sqlite()};
    saved.database = (dir / "shop.db").string();
    services.database->save({saved, std::nullopt}, true);

    services.projects->save(Project::make("work", "Work", {}, {}, {"shop", "gone"}), true);
    EXPECT_EQ(services.projects->project("work").connections, (std::vector<std::string>{"shop"}));
}

TEST(DaemonServices, AFileInPlaceOfTheDataFolderFailsBeforeAnyStoreWrites) {
    testing::TempDir dir;
    writeFileAtomically(dir / "data", "not a folder");
    EXPECT_ANY_THROW(DaemonServices(dir / "data", std::make_shared<MemorySecretStore>()));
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
        {"elsewhere/.mine.json.abcdef", true, true},   // not a folder of the box
    };
    for (const auto& c : cases) leave(dir / c.file, c.old);

    const DaemonServices services(dir.path(), std::make_shared<MemorySecretStore>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(std::filesystem::exists(dir / c.file), c.kept);
    }
    EXPECT_EQ(readFileIfExists(dir / "notes.txt"), "half a save");
}

}  // namespace
}  // namespace tolvan
