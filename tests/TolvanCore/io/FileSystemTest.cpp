/*
 * Runs the real FileSystem against a temporary folder to pin what moving, reading, listing,
 * removing and stamping do, on missing entries too.
 */
#include "TolvanCore/io/FileSystem.h"

#include <algorithm>
#include <system_error>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(RealFileSystem, MoveNeverReplacesAnExistingFile) {
    testing::TempDir dir;
    FileSystem& files = FileSystem::real();
    files.writeAtomically(dir / "from", "new");
    files.writeAtomically(dir / "to", "old");
    EXPECT_THROW(files.move(dir / "from", dir / "to"), std::system_error);
    EXPECT_EQ(files.read(dir / "to", 100), "old");
    files.remove(dir / "to");
    // Works only because the refused move left the source in place.
    files.move(dir / "from", dir / "to");
    EXPECT_EQ(files.read(dir / "to", 100), "new");
    EXPECT_FALSE(files.exists(dir / "from"));
    // A missing file reads as an empty result, yet removing one is an error.
    EXPECT_FALSE(files.read(dir / "from", 100));
    EXPECT_THROW(files.remove(dir / "from"), std::system_error);
}

TEST(RealFileSystem, ListsHiddenEntriesAndStampsChangeOnRewrite) {
    testing::TempDir dir;
    FileSystem& files = FileSystem::real();
    files.createDirectories(dir / "a" / "b");
    files.writeAtomically(dir / "a" / ".hidden.json", "1");
    auto entries = files.list(dir / "a");
    // Directory order is unspecified, so the result is sorted before it is compared.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::filesystem::path>{dir / "a" / ".hidden.json", dir / "a" / "b"}));
    EXPECT_THROW(files.list(dir / "missing"), std::system_error);

    const auto before = files.stamp(dir / "a" / ".hidden.json");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size, 1);
    files.writeAtomically(dir / "a" / ".hidden.json", "22");
    // The size goes from 1 to 2, so the stamps differ even if both writes fall on the same clock
    // tick.
    EXPECT_NE(files.stamp(dir / "a" / ".hidden.json"), before);
    EXPECT_FALSE(files.stamp(dir / "missing"));
}

}  // namespace
}  // namespace tolvan
