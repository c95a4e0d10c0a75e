/*
 * Checks how IgnoredFileCopy measures and copies one file, named by a relative path, from a main
 * folder into a linked one. Each test starts from a new tree holding plain files, a link to a
 * file, a link to a folder and a named pipe, with an empty folder as the target. Refusals are
 * checked by code and message, and the target is then inspected to see that nothing was written or
 * overwritten.
 */
#include "TolvanDaemon/git/IgnoredFileCopy.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::string readCopied(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes missing parent folders first. The stream is a temporary, so the file is flushed and closed
// by the end of the statement and later steps see all of it.
void writeSource(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class IgnoredFileCopyTest : public ::testing::Test {
protected:
    // Both links lead to a real, readable file outside main. Following them would therefore work,
    // and a test expecting a refusal would notice.
    void SetUp() override {
        fs::create_directories(main());
        fs::create_directories(linked());
        writeSource(main() / ".env", "SECRET=1\n");
        writeSource(main() / "config/.env.local", "LOCAL=1\n");
        writeSource(dir_.path() / "outside/.env", "OUTSIDE=1\n");
        fs::create_symlink(dir_.path() / "outside/.env", main() / "link.env");
        fs::create_directory_symlink(dir_.path() / "outside", main() / "linked-dir");
        ::mkfifo((main() / "pipe.env").c_str(), 0644);
    }
    fs::path main() const { return dir_.path() / "main"; }
    fs::path linked() const { return dir_.path() / "linked"; }

    // A copy that goes through is reported as a failure and does not stop the test, so one test
    // can check several paths in a row.
    void expectRefused(const std::string& path, ErrorCode code, const std::string& message) {
        SCOPED_TRACE(path);
        try {
            IgnoredFileCopy::copyPlainFile(main(), linked(), path);
            ADD_FAILURE() << "copied";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), code);
            EXPECT_EQ(e.message(), message);
        }
    }

    testing::TempDir dir_;
};

TEST_F(IgnoredFileCopyTest, SizesOnlyRegularFilesReachedThroughRealFolders) {
    // Sizes are in bytes with the newline: "SECRET=1\n" is 9, "LOCAL=1\n" is 8. Links, a pipe, a
    // folder, a missing file, a path below a file and an empty path all give no size, and no
    // exception either.
    const struct {
        const char* path;
        std::optional<std::int64_t> size;
    } cases[] = {
        {".env", 9},
        {"config/.env.local", 8},
        {"link.env", std::nullopt},
        {"linked-dir/.env", std::nullopt},
        {"pipe.env", std::nullopt},
        {"config", std::nullopt},
        {"missing", std::nullopt},
        {".env/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IgnoredFileCopy::plainFileSize(main(), c.path), c.size);
    }
}

TEST_F(IgnoredFileCopyTest, AbsentMeansNothingStandsThere) {
    // The link's target does not exist, so a check that follows links would call the name free.
    // The link itself stands there, so it is not absent.
    fs::create_symlink(dir_.path() / "nowhere", linked() / "dangling");
    writeSource(linked() / "file", "x");
    EXPECT_TRUE(IgnoredFileCopy::isAbsent(linked(), ".env"));
    EXPECT_FALSE(IgnoredFileCopy::isAbsent(linked(), "dangling"));
    EXPECT_FALSE(IgnoredFileCopy::isAbsent(linked(), "file"));
    EXPECT_FALSE(IgnoredFileCopy::isAbsent(linked(), "file/below"));  // not a folder: not "absent"
}

TEST_F(IgnoredFileCopyTest, CopiesTheWholeFileWithItsModeAndFolders) {
    ::chmod((main() / "config/.env.local").c_str(), 0600);
    // The target has no config folder yet; the copy has to make it.
    IgnoredFileCopy::copyPlainFile(main(), linked(), "config/.env.local");
    EXPECT_EQ(readCopied(linked() / "config/.env.local"), "LOCAL=1\n");
    // The mode 0600 set above must arrive exactly: a copy created with ordinary default
    // permissions would usually let others read it.
    EXPECT_EQ(fs::status(linked() / "config/.env.local").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // An empty source still produces a file, of length 0.
    writeSource(main() / "empty.local", "");
    IgnoredFileCopy::copyPlainFile(main(), linked(), "empty.local");
    EXPECT_TRUE(fs::is_regular_file(linked() / "empty.local"));
    EXPECT_EQ(fs::file_size(linked() / "empty.local"), 0u);
}

TEST_F(IgnoredFileCopyTest, RefusesLinksPipesBigFilesAndExistingTargets) {
    // The limit is inclusive: a file of exactly kMaxBytes is copied, one byte more is refused.
    writeSource(main() / "exact.local", std::string(IgnoredFileCopy::kMaxBytes, 'x'));
    writeSource(main() / "over.local", std::string(IgnoredFileCopy::kMaxBytes + 1, 'x'));
    writeSource(linked() / ".env", "MINE=1\n");

    IgnoredFileCopy::copyPlainFile(main(), linked(), "exact.local");
    EXPECT_EQ(fs::file_size(linked() / "exact.local"), static_cast<std::uintmax_t>(IgnoredFileCopy::kMaxBytes));

    expectRefused("over.local", ErrorCode::TooLarge, "over 5 MB");
    expectRefused("pipe.env", ErrorCode::Invalid, "not a plain file");  // and it did not block
    expectRefused("link.env", ErrorCode::Invalid, "it is a link");
    // The message names the folder on the way that is at fault, not the file asked for.
    expectRefused("linked-dir/.env", ErrorCode::Invalid, "linked-dir is a link or not a folder");
    expectRefused(".env", ErrorCode::Conflict, "it exists in the worktree now, not overwritten");
    // The file that was already there keeps its own text.
    EXPECT_EQ(readCopied(linked() / ".env"), "MINE=1\n");
    // A refusal leaves no trace: neither a partly written file nor the folder that would have held
    // it.
    EXPECT_FALSE(fs::exists(linked() / "over.local"));
    EXPECT_FALSE(fs::exists(linked() / "linked-dir"));
}

TEST_F(IgnoredFileCopyTest, ATargetFolderThatIsALinkIsNeverWrittenThrough) {
    fs::create_directories(dir_.path() / "elsewhere");
    // Here the source is a plain file in a real folder; only the target's config is a link.
    // Following it would put the copy in elsewhere, outside the linked folder.
    fs::create_directory_symlink(dir_.path() / "elsewhere", linked() / "config");
    expectRefused("config/.env.local", ErrorCode::Invalid, "config is a link or not a folder");
    EXPECT_FALSE(fs::exists(dir_.path() / "elsewhere/.env.local"));
}

}  // namespace
}  // namespace tolvan
