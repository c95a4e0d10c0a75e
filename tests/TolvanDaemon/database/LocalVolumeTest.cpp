/*
 * Checks how a path is judged to lie on a local volume, with two tables of cases. One asks about
 * real paths on the machine that runs the test, the other hands file system type numbers straight
 * to the classifier, so network types are covered without mounting anything.
 */
#include "TolvanDaemon/database/LocalVolume.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(LocalVolume, PathsOnThisComputerAndPathsThatCannotBeExamined) {
    testing::TempDir dir;
    std::ofstream(dir / "file.txt") << "x";
    const struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"root", "/"},
        {"temporary folder", dir.path().string()},
        {"a file answers for its volume", (dir / "file.txt").string()},
        {"missing path", (dir / "missing" / "deeper").string()},
        {"empty path", ""},
        {"proc", "/proc/self"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing and empty paths expect true as well: a path that cannot be examined counts as
        // local, so false is left for volumes recognised as remote.
        EXPECT_TRUE(isLocalVolume(c.path));
    }
}

TEST(LocalVolume, NetworkAndUserSpaceFileSystemsAreNotLocal) {
    const struct Case {
        const char* name;
        unsigned long type;
        bool local;
    } cases[] = {
        {"ext4", 0xEF53, true},
        {"btrfs", 0x9123683E, true},
        {"xfs", 0x58465342, true},
        {"tmpfs", 0x01021994, true},
        {"overlay", 0x794C7630, true},
        {"nfs", 0x6969, false},
        {"smb", 0x517B, false},
        {"cifs", 0xFF534D42, false},
        {"smb2", 0xFE534D42, false},
        {"9p", 0x01021997, false},
        {"fuse", 0x65735546, false},
        {"ceph", 0x00C36400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLocalFileSystemType(c.type), c.local);
    }
}

}  // namespace
}  // namespace tolvan
