/*
 * Checks how a path asked for below a root becomes a real file, or which error and message it
 * gives instead. The fixture lays out one tree with the awkward cases, and a helper turns each
 * result into a single string, so a table row fixes the kind of error and its wording together.
 * The last test covers the name rules by themselves, without touching the disk.
 */
#include "TolvanDaemon/files/PathGuard.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/files/GitNames.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// A root with links that stay in it and links that leave it, a FIFO, git's
// own folder, a bare repository and a nested checkout, beside a file outside.
class GuardedTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp / "root";
        testing::writeTreeFile(root / "a.txt", "a");
        testing::writeTreeFile(root / "sub/b.txt", "b");
        testing::writeTreeFile(temp / "outside.txt", "out");
        fs::create_directories(temp / "outdir");
        // A relative link target is read from the folder that holds the link, so sub/b.txt stays
        // in the root while ../outside.txt climbs out to the file beside it.
        fs::create_symlink("sub/b.txt", root / "link-in");
        fs::create_symlink("../outside.txt", root / "link-out");
        fs::create_symlink("../outdir", root / "link-dir-out");
        fs::create_symlink("nowhere", root / "dangling");
        // A fatal failure in SetUp keeps the test body from running, so no test works on half a
        // tree.
        ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
        testing::writeTreeFile(root / ".git/HEAD", "ref: refs/heads/main\n");
        testing::writeTreeFile(root / ".git/config", "[core]\n");
        fs::create_symlink(".git/config", root / "link-to-git");
        // The name bare.git is not one of git's folder spellings, so this folder has to be known
        // by what it holds: HEAD, objects and refs.
        testing::writeTreeFile(root / "bare.git/HEAD", "ref: refs/heads/main\n");
        testing::writeTreeFile(root / "bare.git/description", "bare");
        fs::create_directories(root / "bare.git/objects");
        fs::create_directories(root / "bare.git/refs");
        // In a linked checkout .git is a file that points elsewhere. The files beside it are
        // ordinary ones and must still resolve.
        testing::writeTreeFile(root / "nested/.git", "gitdir: ../.git/worktrees/nested\n");
        testing::writeTreeFile(root / "nested/src.txt", "nested");
        fileRoot = FileRoot{.id = "proj", .name = "proj", .path = root.string(), .isRepo = false};
    }

    testing::TempDir temp;
    fs::path root;
    FileRoot fileRoot;
};

// "ok <path below the root>" or "<code> <message>".
std::string outcome(const FileRoot& root, std::string_view path) {
    try {
        const ResolvedFile file = resolveFile(root, path);
        // Cuts off the real root and the slash after it: with /t/root, 7 characters long,
        // /t/root/sub/b.txt becomes sub/b.txt. What is left is the path after links are followed,
        // so link-in shows up as sub/b.txt.
        return "ok " + file.path.substr(file.rootReal.size() + 1);
    } catch (const DaemonError& e) {
        return std::string(e.code() == ErrorCode::NotFound    ? "notFound "
                           : e.code() == ErrorCode::Invalid   ? "invalid "
                           : e.code() == ErrorCode::Forbidden ? "forbidden "
                                                              : "other ") +
               e.message();
    }
}

TEST_F(GuardedTree, ResolvesOnlyFilesInsideTheRootAndOutsideGitFolders) {
    const std::string git(kGitFolderSentence);
    const struct {
        std::string path;
        // Errors repeat the path as it was asked for, not its resolved form. Git spellings are
        // refused even where no such file exists, as with .git./x, while x/.gi gets as far as the
        // lookup and is merely not found. A path with .. in it is invalid whatever it would lead
        // to.
        std::string expected;
    } cases[] = {
        {"a.txt", "ok a.txt"},
        {"./a.txt", "ok a.txt"},
        {"sub//b.txt", "ok sub/b.txt"},
        {"link-in", "ok sub/b.txt"},
        {"nested/src.txt", "ok nested/src.txt"},
        {"fifo", "ok fifo"},  // resolved; reading it is the reader's to refuse
        {"link-out", "invalid link-out is outside the root"},
        {"link-dir-out/x", "notFound no file link-dir-out/x"},
        {"dangling", "notFound no file dangling"},
        {"missing.txt", "notFound no file missing.txt"},
        {"sub", "invalid sub is a directory"},
        {".", "invalid . is a directory"},
        {"", "invalid empty path"},
        {"a/../b", "invalid invalid path: a/../b"},
        {"/etc/passwd", "invalid invalid path: /etc/passwd"},
        {".git/config", "forbidden .git/config" + git},
        {".GIT/config", "forbidden .GIT/config" + git},
        {".git./x", "forbidden .git./x" + git},
        {"sub/.Git /y", "forbidden sub/.Git /y" + git},
        {"GIT~1/HEAD", "forbidden GIT~1/HEAD" + git},
        {".g\u200Dit/config", "forbidden .g\u200Dit/config" + git},
        {"x/.gi", "notFound no file x/.gi"},
        {"link-to-git", "forbidden link-to-git" + git},
        {"bare.git/description", "forbidden bare.git/description" + git},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(outcome(fileRoot, c.path), c.expected);
    }
}

TEST_F(GuardedTree, ChecksTheRootItself) {
    // The root may itself be a link: the file is measured against the root's real path, so a.txt
    // is still inside.
    fs::create_symlink(root, temp / "via-link");
    EXPECT_EQ(outcome(FileRoot{.id = "l", .path = (temp / "via-link").string()}, "a.txt"), "ok a.txt");
    EXPECT_EQ(outcome(FileRoot{.id = "g", .path = (temp / "gone").string()}, "a.txt"),
              "notFound " + (temp / "gone").string() + " is gone");
    // A root that exists but is a regular file is answered like one that has vanished.
    EXPECT_EQ(outcome(FileRoot{.id = "f", .path = (root / "a.txt").string()}, "x"),
              "notFound " + (root / "a.txt").string() + " is gone");
    // When the root itself lies in git's folder the message names the root, since the path asked
    // for, config, is harmless by itself. For the bare repository below it names the path.
    EXPECT_EQ(outcome(FileRoot{.id = "i", .path = (root / ".git").string()}, "config"),
              "forbidden " + (root / ".git").string() + std::string(kGitFolderSentence));
    // A root that is a bare repository refuses everything in it.
    EXPECT_EQ(outcome(FileRoot{.id = "b", .path = (root / "bare.git").string()}, "description"),
              "forbidden description" + std::string(kGitFolderSentence));
}

// The rows cover the spellings some file systems take for the same folder: other letter case,
// trailing dots and spaces, the short name git~1, and characters that are ignored in names, such
// as U+200D. Endings may be mixed, as in ".Git. .", but a leading extra dot or a longer name makes
// it a different one, and bytes that are not valid UTF-8 are simply no match.
TEST(GitNames, KnowsEverySpellingOfGitsFolder) {
    const struct {
        const char* name;
        bool git;
    } cases[] = {
        {".git", true},    {".GIT", true},        {".git.", true},      {".git ", true},         {"git~1", true},
        {"GIT~1", true},   {".g\u200Dit", true},  {".git\uFEFF", true}, {".gi", false},          {".github", false},
        {"git", false},    {".gitignore", false}, {"x.git", false},     {"\xFF\xFE\xFD", false}, {".Git. .", true},
        {"gIt~1 .", true}, {".git~1", false},     {"..git", false},     {"....", false},         {".gi\u00DF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDotGit(c.name), c.git);
    }
    // The id is cut at the double hyphen, so falcon--feature gives falcon; an id without one comes
    // back unchanged.
    EXPECT_EQ(baseRootId("falcon--feature"), "falcon");
    EXPECT_EQ(baseRootId("falcon"), "falcon");
}

}  // namespace
}  // namespace tolvan
