/*
 * Checks atomic writes, capped reads, private folders and the clearing of stale temporary files
 * against a real file system. Each test works in its own temporary directory, or on a small disk
 * it fills, then compares contents, modes or the names left behind. Those listings are what would
 * show a temporary file that was not cleared away. One test changes the process-wide umask and
 * puts it back before its assertions run.
 */
#include "TolvanCore/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Keeps the nine permission bits and drops the file type, so the result compares directly with
// 0600 or 0700.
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
    // Parent folders are not created by a write, so a missing one is an error.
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
    // The cap is inclusive: 100 bytes are refused at 99 and read at 100.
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

    // Whatever the umask, a folder it makes has the mode asked for.
    for (const mode_t mask : {mode_t{0}, mode_t{0277}, mode_t{0777}}) {
        SCOPED_TRACE(mask);
        const mode_t old = ::umask(mask);
        const auto top = dir / ("umask-" + std::to_string(mask));
        // The exception is caught so the umask, which the whole process shares, is restored before
        // an assertion can leave the test. With mask 0277 a plain mkdir of mode 0700 would give
        // 0500, and an ordinary owner could then not create inner.
        bool made = true;
        try {
            ensureDirectory(top / "inner");
        } catch (const std::system_error&) {
            made = false;
        }
        ::umask(old);
        ASSERT_TRUE(made);
        EXPECT_EQ(modeOf(top), 0700u);
        EXPECT_EQ(modeOf(top / "inner"), 0700u);
    }
}

// Sets a file's modification time to `millis` after the epoch.
void touchAt(const std::filesystem::path& p, std::int64_t millis) {
    // Sets both access and modification time, split into whole seconds and the rest:
    // 1'699'999'999'999 gives 1'699'999'999 s and 999'000'000 ns.
    const timespec times[2] = {{millis / 1000, (millis % 1000) * 1'000'000},
                               {millis / 1000, (millis % 1000) * 1'000'000}};
    // A failed assertion returns from this helper only; the calling test goes on and is marked
    // failed.
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(AtomicFile, RemovesOnlyItsOwnStaleTemporaryFiles) {
    testing::TempDir dir;
    const std::int64_t cutoff = 1'700'000'000'000;
    const struct {
        const char* name;
        std::int64_t changedAt;
        bool removed;
    } cases[] = {
        {".projects.json.a1B2c3", cutoff - 1, true},
        {".f6c1a3e0-0000-4000-8000-000000000000.json.ZZZZZZ", cutoff - 60'000, true},
        {".x.000000", cutoff - 1, true},
        {".projects.json.a1B2c3.bak", cutoff - 1, false},  // not the pattern
        {".projects.json.a1B2c", cutoff - 1, false},       // five, not six
        {".projects.json.a1B2-3", cutoff - 1, false},      // not a letter or digit
        {"projects.json.a1B2c3", cutoff - 1, false},       // no leading dot
        {"..abcdef", cutoff - 1, false},                   // no name inside
        {".devices.json.Q9q9Q9", cutoff, false},           // changed at the cutoff: may be a save in flight
        {"projects.json", cutoff - 1, false},
    };
    for (const auto& c : cases) {
        writeFileAtomically(dir / c.name, "x");
        // Must come after the write, which would otherwise set the time to now.
        touchAt(dir / c.name, c.changedAt);
    }
    // A folder and a link with the pattern's name are no temporary files.
    std::filesystem::create_directory(dir / ".folder.json.abcdef");
    std::filesystem::create_symlink(dir / "projects.json", dir / ".link.json.abcdef");
    std::filesystem::create_directory(dir / "sub");
    writeFileAtomically(dir / "sub" / ".nested.json.abcdef", "x");
    touchAt(dir / "sub" / ".nested.json.abcdef", cutoff - 1);

    // Three of the cases are older than the cutoff and also match the pattern: a dot, a name, a
    // dot and six letters or digits.
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path(), Timestamp{cutoff}), 3u);
    std::set<std::string> expected = {".folder.json.abcdef", ".link.json.abcdef", "sub"};
    for (const auto& c : cases)
        if (!c.removed) expected.insert(c.name);
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(namesIn(dir / "sub"), std::set<std::string>{".nested.json.abcdef"});  // only the folder named
    EXPECT_EQ(removeStaleTemporaryFiles(dir / "missing", Timestamp{cutoff}), 0u);
}

TEST(AtomicFile, WritesBesideTheLongestLegalNames) {
    testing::TempDir dir;
    std::string euros;
    // Each euro sign takes three bytes, so 85 of them make a name of 255 bytes.
    for (int i = 0; i < 85; ++i) euros += "\xe2\x82\xac";
    // A dot, the name, a dot and six characters add 8 bytes, so 248 is the first length at which
    // that pattern passes 255, the usual limit for a file name on Linux.
    for (const std::string& name : {std::string(255, 'n'), std::string(248, 'n'), euros, std::string("a")}) {
        SCOPED_TRACE(name.size());
        writeFileAtomically(dir / name, "first");
        writeFileAtomically(dir / name, "second");
        EXPECT_EQ(readFileIfExists(dir / name), "second");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{name});
        // Cleared so the next round's listing holds nothing but its own name.
        std::filesystem::remove(dir / name);
    }
}

TEST(AtomicFile, AFullDiskIsAWriteErrorThatKeepsTheOldFileAndLeavesNoTemporary) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    writeFileAtomically(disk / "a.json", "old");
    disk.fill();
    try {
        writeFileAtomically(disk / "a.json", std::string(64 * 1024, 'x'));
        // Reached only if the write did not throw; an exception other than WriteError leaves the
        // test and fails it too.
        ADD_FAILURE() << "written on a full disk";
    } catch (const WriteError& e) {
        EXPECT_TRUE(isNoRoom(e.code())) << e.what();
    }
    EXPECT_EQ(readFileIfExists(disk / "a.json"), "old");
    EXPECT_EQ(disk.namesIn(disk.path()), std::set<std::string>{"a.json"});
}

}  // namespace
}  // namespace tolvan
