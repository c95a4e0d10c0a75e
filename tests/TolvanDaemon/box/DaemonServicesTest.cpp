#include "TolvanDaemon/box/DaemonServices.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolvan
