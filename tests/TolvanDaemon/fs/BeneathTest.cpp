/*
 * Exercises Beneath, which opens or creates a file under a root folder while refusing paths that
 * pass through links or climb out. The fixture builds a tree with real files and links, and beside
 * it outside files that must stay untouched. The tests first open, then probe refusals, then check
 * moving, creating and undoing. Refusals are compared by error code and exact message, and the
 * count of open descriptors is compared before and after, so a failure that leaks a folder handle
 * shows up.
 */
#include "TolvanDaemon/fs/Beneath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::size_t openDescriptors() {
    // The iterator's own descriptor on /proc/self/fd is counted too. It adds the same one to every
    // call, so two results can be compared but neither is the exact number of files open
    // elsewhere.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

fs::perms beneathUmask() {
    // The umask can be read only by setting it, so it is cleared and put back at once. A file made
    // by another thread in between would get its mode unmasked.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<fs::perms>(mask);
}

std::string readBeneathFile(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, so comparing with the expected text
    // also fails when the file has gone.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BeneathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The streams below do not make folders, so those must exist first. Each stream is a
        // temporary that is flushed and closed at the end of its statement, before a test reads
        // the file.
        fs::create_directories(tree() / "src/deep");
        std::ofstream(tree() / "src/deep/main.c") << "int main;\n";
        std::ofstream(tree() / "top.txt") << "top\n";
        std::ofstream(dir_ / "outside.txt") << "secret\n";
        fs::create_directories(dir_ / "elsewhere");
        std::ofstream(dir_ / "elsewhere/main.c") << "other\n";
        fs::create_directory_symlink(dir_ / "elsewhere", tree() / "linkdir");
        fs::create_symlink(dir_ / "outside.txt", tree() / "link.txt");
        // A relative target is resolved from the link's own folder, so this one leads to
        // src/deep/main.c inside the tree. It shows that a link is refused even when it does not
        // leave the root.
        fs::create_symlink("deep/main.c", tree() / "src/relative-link.c");
        fs::create_directory_symlink(tree(), dir_ / "tree-link");
    }
    fs::path tree() const { return dir_ / "tree"; }

    testing::TempDir dir_;
};

TEST_F(BeneathTest, OpensFilesStrictlyBelowTheRoot) {
    // The last path has a leading, a doubled and a trailing slash and still opens src/deep/main.c:
    // empty parts are dropped, and a leading slash does not mean the system root.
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
            // The message tells where the walk stopped: a bad folder on the way is named, as
            // linkdir is for linkdir/main.c, while a link as the last part gives "it is a link".
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(openDescriptors(), before);  // nothing left open after a failure
}

TEST_F(BeneathTest, RefusesARootThatIsGoneOrALink) {
    // tree-link leads to a tree that does hold top.txt, so that case can fail only because the
    // root itself is a link. All three roots give NotFound, unlike the Invalid of a bad path below
    // a good root.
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
    // The same descriptor number moves over and the source drops to -1, so two objects do not both
    // own it.
    EXPECT_EQ(b.fd(), fd);
    EXPECT_EQ(a.fd(), -1);  // NOLINT: moved-from state is defined
    EXPECT_EQ(b.name(), "main.c");
}

TEST_F(BeneathTest, CreatesExclusivelyWithTheFoldersOnTheWay) {
    Beneath made = Beneath::create(tree(), "new/inner/.env.local", 0640);
    ASSERT_GE(made.fd(), 0);
    ASSERT_EQ(::write(made.fd(), "A=1\n", 4), 4);
    made.close();
    // Folders made on the way get 0755 less the umask, whatever mode was asked for the file. The
    // file gets the 0640 passed in, less the umask: with a umask of 077 that is 0700 and 0600.
    EXPECT_EQ(fs::status(tree() / "new").permissions() & fs::perms::all,
              (fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
               fs::perms::others_exec) &
                  ~beneathUmask());
    EXPECT_EQ(fs::status(tree() / "new/inner/.env.local").permissions() & fs::perms::all,
              (fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read) & ~beneathUmask());

    const struct {
        const char* path;
        ErrorCode code;
        const char* message;
    } cases[] = {
        {"top.txt", ErrorCode::Conflict, "it exists in the worktree now, not overwritten"},
        {"link.txt", ErrorCode::Conflict, "it exists in the worktree now, not overwritten"},  // never followed
        {"linkdir/new.txt", ErrorCode::Invalid, "linkdir is a link or not a folder"},
        {"top.txt/new.txt", ErrorCode::Invalid, "top.txt is a link or not a folder"},
        {"fresh/linkdir/../x", ErrorCode::Invalid, "invalid path: fresh/linkdir/../x"},
    };
    const std::size_t before = openDescriptors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Beneath::create(tree(), c.path, 0644);
            ADD_FAILURE() << "created";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(openDescriptors(), before);
    // link.txt points here, so unchanged text proves that the refused create neither wrote through
    // the link nor emptied its target.
    EXPECT_EQ(readBeneathFile(dir_ / "outside.txt"), "secret\n");
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere/new.txt"));
    EXPECT_FALSE(fs::exists(tree() / "fresh"));
}

TEST_F(BeneathTest, AFailedCreateTakesBackTheFoldersItMade) {
    // The folders are made, then the file's own name is refused (too long).
    const std::string tooLong = "made/deeper/" + std::string(300, 'n');
    // A name of 300 bytes is over the usual Linux limit of 255 for one name, so made and
    // made/deeper can be created and the failure comes at the last step.
    try {
        Beneath::create(tree(), tooLong, 0644);
        ADD_FAILURE() << "created";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Invalid);
    }
    EXPECT_FALSE(fs::exists(tree() / "made"));

    Beneath made = Beneath::create(tree(), "a/b/file.txt", 0644);
    // Undo comes before close, while the object still holds its descriptors. It takes away the
    // file and both folders that this create made.
    made.undo();
    made.close();
    EXPECT_FALSE(fs::exists(tree() / "a"));

    // A folder that something else filled meanwhile stays.
    Beneath second = Beneath::create(tree(), "x/y/file.txt", 0644);
    std::ofstream(tree() / "x/keep.txt") << "keep\n";
    // y is empty once its file is gone, so it can be removed. x now holds keep.txt, so the
    // clean-up has to stop there.
    second.undo();
    second.close();
    EXPECT_FALSE(fs::exists(tree() / "x/y"));
    EXPECT_TRUE(fs::exists(tree() / "x/keep.txt"));
}

}  // namespace
}  // namespace tolvan
