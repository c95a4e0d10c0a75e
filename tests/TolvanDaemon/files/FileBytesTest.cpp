/*
 * Checks what FileBytes::read answers for entries of different kinds in a temporary folder, each
 * under its own byte cap, and how contentETag writes its hash.
 */
#include "TolvanDaemon/files/FileBytes.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(FileBytes, ReadsRegularFilesUpToTheCapAndNeverWaitsOnOthers) {
    testing::TempDir dir;
    testing::writeTreeFile(dir / "four", "1234");
    testing::writeTreeFile(dir / "empty", "");
    std::filesystem::create_directory(dir / "folder");
    // With no writer, a blocking open of a FIFO would never return.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    using O = FileBytes::Outcome;
    const struct {
        const char* name;
        // The cap is inclusive: the four bytes of "four" are read whole under 4, while 3 gives
        // TooLarge and no bytes, not the first three.
        std::int64_t cap;
        O outcome;
        const char* bytes;
    } cases[] = {
        {"four", 4, O::Read, "1234"},         {"four", 3, O::TooLarge, ""},      {"empty", 0, O::Read, ""},
        {"fifo", 10, O::NotRegular, ""},      {"folder", 10, O::NotRegular, ""}, {"missing", 10, O::Missing, ""},
        {"/dev/zero", 10, O::NotRegular, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name that starts with a slash is used as it stands, which lets the table name a device
        // outside the temporary folder.
        const std::string path = c.name[0] == '/' ? std::string(c.name) : (dir / c.name).string();
        const FileBytes read = FileBytes::read(path, c.cap);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

TEST(FileBytes, TheETagIsTheSha256OfTheBytes) {
    // The tag is bare lower-case hex, 64 digits for 256 bits, without the quotes an HTTP header
    // puts around it.
    EXPECT_EQ(contentETag(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace tolvan
