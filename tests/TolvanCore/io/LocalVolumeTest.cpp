/*
 * Checks whether a path's volume counts as local, first through real paths and then through bare
 * file system type numbers.
 */
#include "TolvanCore/io/LocalVolume.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(LocalVolume, PathsOnThisComputerAndPathsThatCannotBeExamined) {
    testing::TempDir dir;
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // examined.
    std::ofstream(dir / "file.txt") << "x";
    const struct Case {
        const char* name;
        std::string path;
        // No value means the path could not be examined, which is a different answer from false.
        std::optional<bool> local;
    } cases[] = {
        {"root", "/", true},
        {"temporary folder", dir.path().string(), true},
        {"a file answers for its volume", (dir / "file.txt").string(), true},
        {"missing path", (dir / "missing" / "deeper").string(), std::nullopt},
        {"empty path", "", std::nullopt},
        {"proc", "/proc/self", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLocalVolume(c.path), c.local);
    }
}

TEST(LocalVolume, NetworkAndUserSpaceFileSystemsAreNotLocal) {
    const struct Case {
        const char* name;
        unsigned long type;
        bool local;
    } cases[] = {
        {"ext4", 0xEF53, true},      {"btrfs", 0x9123683E, true},   {"xfs", 0x58465342, true},
        {"tmpfs", 0x01021994, true}, {"overlay", 0x794C7630, true}, {"nfs", 0x6969, false},
        {"smb", 0x517B, false},      {"cifs", 0xFF534D42, false},   {"smb2", 0xFE534D42, false},
        {"9p", 0x01021997, false},   {"fuse", 0x65735546, false},   {"ceph", 0x00C36400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number alone decides, so network types are covered without mounting anything.
        EXPECT_EQ(isLocalFileSystemType(c.type), c.local);
    }
}

}  // namespace
}  // namespace tolvan
