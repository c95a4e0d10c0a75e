/*
 * Builds small repositories in a temporary folder and checks two things against them: which paths
 * git ignores, and which paths may not be written because git or a hook manager would act on them.
 * Both tests set up the git sandbox before they make a repository.
 */
#include "TolvanDaemon/files/GitIgnores.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/files/GitConfigWriteGuard.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Names git would quote in its plain output: only NUL-separated answers
// name them as they are.
TEST(GitIgnores, NamesIgnoredFoldersAndFilesAsTheyAre) {
    testing::useGitSandbox();
    testing::TempDir dir;
    const auto repo = dir / "repo";
    testing::initRepo(repo);
    // The two escaped bytes are one UTF-8 letter, which git's quoted output would show as
    // \303\266. A hex escape swallows every hex digit after it, so the character that follows has
    // to be something else, here a slash.
    testing::writeTreeFile(repo / ".gitignore", "bygg-\xC3\xB6/\nbuild/\n*.log\n");
    testing::writeTreeFile(repo / "bygg-\xC3\xB6/out.o", "o");
    testing::writeTreeFile(repo / "build/out.o", "o");
    testing::writeTreeFile(repo / "src/debug.log", "d");
    testing::writeTreeFile(repo / "src/main.c", "m");
    // Folders come back without the trailing slash of their pattern, and the ignored file
    // src/debug.log is not among them.
    EXPECT_EQ(gitIgnoredFolders(repo.string()), (std::set<std::string>{"build", "bygg-\xC3\xB6"}));
    // Asking about git's own folder must neither fail the query nor put it in the answer;
    // src/main.c matches no pattern and drops out too.
    EXPECT_EQ(ignoredPaths({"bygg-\xC3\xB6", "src/debug.log", "src/main.c", ".git", ".git/config"}, repo.string()),
              (std::set<std::string>{"bygg-\xC3\xB6", "src/debug.log"}));
    // Having nothing to report gives an empty set, not an error, and so does a folder that was
    // never made.
    EXPECT_TRUE(ignoredPaths({"src/main.c"}, repo.string()).empty());
    EXPECT_TRUE(gitIgnoredFolders((dir / "not-a-repo").string()).empty());
}

TEST(GitConfigWriteGuard, RefusesWhatGitWouldRunOrReadAsConfiguration) {
    testing::useGitSandbox();
    testing::TempDir dir;
    const auto repo = dir / "repo";
    testing::initRepo(repo);
    // Makes hk a hooks folder for this repository, so hk/pre-push is refused while hk.md, which
    // just starts with the same letters, is not.
    testing::git(repo, {"config", "core.hooksPath", "hk"});
    testing::writeTreeFile(dir / "plain/readme.md", "x");
    const std::string root = repo.string();
    const struct {
        std::string base;
        std::string path;
        // Names count at any depth, in any case and as folders too, as tools/.HUSKY/x and
        // a/lefthook.json/x show. The plain folder is no repository, yet .husky is refused there
        // as well.
        bool refused;
    } cases[] = {
        {root, ".husky/pre-commit", true},
        {root, "tools/.HUSKY/x", true},
        {root, ".pre-commit-config.yaml", true},
        {root, "lefthook.yml", true},
        {root, ".lefthook.yaml", true},
        {root, "lefthook-local.toml", true},
        {root, "a/lefthook.json/x", true},
        {root, "lefthook.txt", false},
        {root, "lefthook-remote.yml", false},
        {root, "mylefthook.yml", false},
        {root, "hk/pre-push", true},
        {root, "hk.md", false},
        {root, "src/main.c", false},
        {(dir / "plain").string(), "readme.md", false},
        {(dir / "plain").string(), ".husky/x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool refused = false;
        try {
            guardGitConfigWrite(c.base + "/" + c.path, c.base, c.path);
        } catch (const DaemonError& e) {
            // A refusal is the Forbidden code; an error with another code leaves the flag false.
            refused = e.code() == ErrorCode::Forbidden;
            // For a configured hooks folder the message has to name the setting and its value, so
            // a person can see why an ordinary looking path was refused.
            if (c.path == "hk/pre-push") {
                EXPECT_NE(e.message().find("(core.hooksPath hk)"), std::string::npos);
            }
        }
        EXPECT_EQ(refused, c.refused);
    }
}

}  // namespace
}  // namespace tolvan
