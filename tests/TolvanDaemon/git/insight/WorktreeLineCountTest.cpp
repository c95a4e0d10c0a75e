/*
 * Feeds worktreeLineCount real files around its size and binary limits, then paths it has to
 * refuse, for which the count is 0 rather than an error.
 */
#include "TolvanDaemon/git/insight/WorktreeLineCount.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, and the temporary stream is closed at the end of the
// statement, so the file is complete before it is counted.
void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(WorktreeLineCount, CountsLinesOfSmallTextFiles) {
    testing::TempDir dir;
    const fs::path tree = dir / "tree";
    // A NUL at offset 7999 makes a file binary, while one at 8500 goes unnoticed and the file
    // counts as text. For size, 262144 bytes are still counted and 262145 give 0.
    std::string nulLate(9000, 'x');
    nulLate[8500] = '\0';
    std::string nulEarly(9000, 'x');
    nulEarly[7999] = '\0';
    const struct {
        const char* name;
        std::string bytes;
        std::int64_t lines;
    } cases[] = {
        {"two.txt", "a\nb\n", 2},
        {"two-open.txt", "a\nb", 2},
        {"empty.txt", "", 0},
        {"blank-lines.txt", "\n\n\n", 3},
        {"crlf.txt", "a\r\nb\r\n", 2},
        {"limit.txt", std::string(262143, 'x') + "\n", 1},
        {"over.txt", std::string(262145, 'x'), 0},
        {"binary.bin", nulEarly, 0},
        {"late-nul.txt", nulLate + "\n", 1},
        {"nested/deep/file.txt", "x\ny\nz", 3},
    };
    for (const auto& c : cases) write(tree / c.name, c.bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(worktreeLineCount(c.name, tree), c.lines);
    }
}

// Following either link or the parent step would reach outside.txt and give 3. The pipe has no
// writer, so an ordinary blocking open for reading would hang the test.
TEST(WorktreeLineCount, CountsZeroForWhatItMustNotRead) {
    testing::TempDir dir;
    const fs::path tree = dir / "tree";
    write(dir / "outside.txt", "1\n2\n3\n");
    write(tree / "sub/inside.txt", "1\n");
    fs::create_symlink(dir / "outside.txt", tree / "link.txt");
    fs::create_directory_symlink(dir.path(), tree / "up");
    ASSERT_EQ(::mkfifo((tree / "pipe").c_str(), 0600), 0);
    for (const char* path : {"link.txt", "up/outside.txt", "../outside.txt", "sub", "pipe", "missing.txt", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(worktreeLineCount(path, tree), 0);
    }
    EXPECT_EQ(worktreeLineCount("inside.txt", dir / "gone"), 0);
}

}  // namespace
}  // namespace tolvan
