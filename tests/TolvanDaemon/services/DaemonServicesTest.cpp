#include "TolvanDaemon/services/DaemonServices.h"

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/records/Project.h"
#include "TolvanDaemon/services/MemorySecretStore.h"
#include "TolvanDaemon/stores/DeviceStore.h"
#include "TolvanDaemon/stores/ProjectStore.h"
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

TEST(DaemonServices, AFileInPlaceOfTheDataFolderFailsBeforeAnyStoreWrites) {
    testing::TempDir dir;
    writeFileAtomically(dir / "data", "not a folder");
    EXPECT_ANY_THROW(DaemonServices(dir / "data", std::make_shared<MemorySecretStore>()));
    EXPECT_EQ(readFileIfExists(dir / "data", 100), "not a folder");
}

}  // namespace
}  // namespace tolvan
