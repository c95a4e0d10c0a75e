#include "TolvanDaemon/fs/Beneath.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/box/DaemonError.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

class BeneathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tree() / "src/deep");
        std::ofstream(tree() / "src/deep/main.c") << "int main;\n";
        std::ofstream(tree() / "top.txt") << "top\n";
        std::ofstream(dir_ / "outside.txt") << "secret\n";
        fs::create_directories(dir_ / "elsewhere");
        std::ofstream(dir_ / "elsewhere/main.c") << "other\n";
        fs::create_directory_symlink(dir_ / "elsewhere", tree() / "linkdir");
        fs::create_symlink(dir_ / "outside.txt", tree() / "link.txt");
        fs::create_symlink("deep/main.c", tree() / "src/relative-link.c");
        fs::create_directory_symlink(tree(), dir_ / "tree-link");
    }
    fs::path tree() const { return dir_ / "tree"; }

    testing::TempDir dir_;
};

TEST_F(BeneathTest, OpensFilesStrictlyBelowTheRoot) {
    for (const char* path : {"top.txt", "src/deep/main.c", "/src//deep/main.c/"}) {
        SCOPED_TRACE(path);
        Beneath b = Beneath::open(tree(), path);
        EXPECT_GE(b.fd(), 0);
        char c = 0;
        EXPECT_EQ(::read(b.fd(), &c, 1), 1);
        b.close();
        EXPECT_EQ(b.fd(), -1);
        b.close();  // a second close does nothing
    }
}

TEST_F(BeneathTest, RefusesLinksAndNonFolders) {
    const struct {
        const char* path;
        ErrorCode code;
        const char* message;
    } cases[] = {
        {"linkdir/main.c", ErrorCode::Invalid, "linkdir is a link or not a folder"},
        {"top.txt/x", ErrorCode::Invalid, "top.txt is a link or not a folder"},
        {"missing/x", ErrorCode::Invalid, "missing is a link or not a folder"},
        {"link.txt", ErrorCode::Invalid, "it is a link"},
        {"src/relative-link.c", ErrorCode::Invalid, "it is a link"},
        {"src/missing.c", ErrorCode::Invalid, "No such file or directory"},
        {"../outside.txt", ErrorCode::Invalid, "invalid path: ../outside.txt"},
        {"src/../../outside.txt", ErrorCode::Invalid, "invalid path: src/../../outside.txt"},
        {"./top.txt", ErrorCode::Invalid, "invalid path: ./top.txt"},
        {"", ErrorCode::Invalid, "empty path"},
        {"//", ErrorCode::Invalid, "empty path"},
    };
    const std::size_t before = openDescriptors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Beneath::open(tree(), c.path);
            ADD_FAILURE() << "opened";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(openDescriptors(), before);  // nothing left open after a failure
}

TEST_F(BeneathTest, RefusesARootThatIsGoneOrALink) {
    for (const fs::path& root : {dir_ / "nothing", dir_ / "tree-link", dir_ / "outside.txt"}) {
        SCOPED_TRACE(root);
        try {
            Beneath::open(root, "top.txt");
            ADD_FAILURE() << "opened";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::NotFound);
            EXPECT_EQ(e.message(), "the worktree is gone");
        }
    }
}

TEST_F(BeneathTest, MovingHandsOverTheDescriptors) {
    Beneath a = Beneath::open(tree(), "src/deep/main.c");
    const int fd = a.fd();
    Beneath b = std::move(a);
    EXPECT_EQ(b.fd(), fd);
    EXPECT_EQ(a.fd(), -1);  // NOLINT: moved-from state is defined
    EXPECT_EQ(b.name(), "main.c");
}

}  // namespace
}  // namespace tolvan
