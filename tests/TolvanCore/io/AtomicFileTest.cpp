#include "TolvanCore/io/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <system_error>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(AtomicFile, WritesWholeWithModeAndLeavesNoTemporaries) {
    testing::TempDir dir;
    const auto file = dir / "a.json";
    writeFileAtomically(file, "first");
    writeFileAtomically(file, "second, longer");
    EXPECT_EQ(readFileIfExists(file), "second, longer");
    EXPECT_EQ(modeOf(file), 0600u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailedWriteKeepsTheOldFile) {
    testing::TempDir dir;
    const auto file = dir / "a.json";
    writeFileAtomically(file, "old");
    EXPECT_THROW(writeFileAtomically(dir / "missing" / "a.json", "x"), std::system_error);
    std::filesystem::create_directory(dir / "blocker");
    EXPECT_THROW(writeFileAtomically(dir / "blocker", "x"), std::system_error);  // rename over a folder
    EXPECT_EQ(readFileIfExists(file), "old");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "blocker"));
}

TEST(AtomicFile, ReadsOnlyRegularFilesUnderTheCap) {
    testing::TempDir dir;
    EXPECT_EQ(readFileIfExists(dir / "none"), std::nullopt);
    writeFileAtomically(dir / "big", std::string(100, 'x'));
    EXPECT_THROW(readFileIfExists(dir / "big", 99), std::system_error);
    EXPECT_EQ(readFileIfExists(dir / "big", 100)->size(), 100u);
    EXPECT_THROW(readFileIfExists(dir.path()), std::system_error);
}

TEST(AtomicFile, EnsureDirectoryCreatesPrivateParents) {
    testing::TempDir dir;
    const auto deep = dir / "a" / "b" / "c";
    ensureDirectory(deep);
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    ensureDirectory(deep);  // again: no error
    writeFileAtomically(dir / "f", "x");
    EXPECT_THROW(ensureDirectory(dir / "f"), std::system_error);
}

}  // namespace
}  // namespace tolvan
