#include "TolvanDaemon/files/BuildWalk.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "TolvanDaemon/files/FolderFilter.h"
#include "TolvanDaemon/fs/RootWatcher.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A tree with something for every rule: folders git ignores (one of them
// holding an included folder), a default-skipped folder, an excluded one, a
// nested repository, a git directory, links (to a file inside, to a folder,
// out of the root, into the git directory) and enough files to cut anywhere.
class BuildWalkTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file :
             {"top.c", ".gitignore", "src/a.c", "src/b.c", "src/lib/c.c", "src/lib/deep/d.c", "build/out.o",
              "build/keep/k.c", "build/other/o.c", "logs/x.log", "node_modules/pkg/i.js", "docs/readme.md",
              "docs/.gitignore", "vendor/v.c", "nested/n.c", "nested/sub/m.c", "tools/t.c", "tools/more/u.c"})
            testing::writeTreeFile(temp / "r" / file, "x");
        testing::writeTreeFile(temp / "r/nested/.git/HEAD", "ref: refs/heads/main\n");
        testing::writeTreeFile(temp / "r/.git/HEAD", "ref: refs/heads/main\n");
        testing::writeTreeFile(temp / "elsewhere.c", "x");
        fs::create_symlink("a.c", temp / "r/src/same.c");
        fs::create_symlink("..", temp / "r/src/lib/up");
        fs::create_symlink(temp / "elsewhere.c", temp / "r/tools/out.c");
        fs::create_symlink("../.git/HEAD", temp / "r/docs/head");
        fs::create_symlink("../nested/n.c", temp / "r/vendor/into-nested.c");
        root = fs::canonical(temp / "r").string();
    }

    testing::TempDir temp;
    std::string root;
};

std::vector<std::string> pathsOf(const FileIndex::Candidates& candidates) {
    std::vector<std::string> out;
    for (const auto& candidate : candidates) out.push_back(candidate.path);
    return out;
}

TEST_F(BuildWalkTree, AnswersWhatTheWalkWithGitsAnswerAnswers) {
    const struct Case {
        const char* what;
        SearchScope scope;
        std::set<std::string> ignored;
    } cases[] = {
        {"plain", SearchScope{}, {}},
        {"git ignores folders", SearchScope{}, {"build", "logs"}},
        {"an ignored folder holds an included one",
         SearchScope{.included = std::vector<std::string>{"build/keep"}},
         {"build", "logs"}},
        {"excluded and ignored", SearchScope{.excluded = std::vector<std::string>{"tools"}}, {"src/lib"}},
    };
    for (const auto& c : cases) {
        const FolderFilter filter(c.scope, c.ignored, root);
        for (std::size_t limit : {1, 3, 5, 8, 100}) {
            std::vector<SearchScopeInfo::SkippedFolder> skipped;
            const auto expected = FileIndexWalk::walk(root, filter, limit, skipped);
            if (limit == 100) {
                // The links are in play: one inside is listed, the others are not.
                const auto lists = [&](const char* path) {
                    return std::find(expected.begin(), expected.end(), path) != expected.end();
                };
                EXPECT_TRUE(lists("src/same.c"));
                EXPECT_FALSE(lists("tools/out.c") || lists("docs/head") || lists("src/lib/up/a.c"));
            }
            // A folder root asks git nothing: its walk waits for the
            // listing threads to list everything, then walks in memory.
            const bool folderRoot = c.ignored.empty();
            for (const bool askGit : {true, false}) {
                if (!askGit && !folderRoot) continue;
                for (unsigned threads : {1u, 3u}) {
                    SCOPED_TRACE(std::string(c.what) + ", limit " + std::to_string(limit) + ", threads " +
                                 std::to_string(threads) + (askGit ? "" : ", no git"));
                    std::function<std::set<std::string>()> ignored;
                    if (askGit) ignored = [&] { return c.ignored; };
                    const auto walked = BuildWalk::run(root, c.scope, ignored, nullptr, limit, {}, threads);
                    EXPECT_EQ(pathsOf(walked.paths), expected);
                    EXPECT_EQ(walked.skipped, skipped);
                    EXPECT_EQ(walked.ignored, c.ignored);
                    std::set<std::string> gitignores;
                    std::int64_t below = 0;
                    for (const auto& path : expected) {
                        if (path == ".gitignore" || path.ends_with("/.gitignore")) gitignores.insert(path);
                        below += path.find('/') != std::string::npos;
                    }
                    EXPECT_EQ(walked.gitignores, gitignores);
                    std::int64_t counted = 0;
                    for (const auto& folder : walked.folderFiles) counted += folder.files;
                    EXPECT_EQ(counted, below);
                }
            }
        }
    }
}

// Every folder the walk reads is watched first; the ones git ignores are
// watched until git answered, then let go by the owner's refilter.
TEST_F(BuildWalkTree, WatchesWhatItReads) {
    std::set<std::string> skipped = {"build", "logs"};
    auto watcher = RootWatcher::create(
        root, 10ms, [](const RootWatcher::Batch&) {},
        {.watches =
             [&](const std::string& relative) { return !skipped.contains(relative.substr(0, relative.find('/'))); },
         .tree = false});
    ASSERT_TRUE(watcher);
    EXPECT_EQ(watcher->watchedFolders(), 1u);
    const auto walked = BuildWalk::run(
        root, SearchScope{}, [&] { return skipped; }, watcher.get(), 100, {}, 2);
    EXPECT_FALSE(walked.watchLimit);
    watcher->refilter();
    // The root, src, src/lib, src/lib/deep, docs, vendor, tools, tools/more
    // and the nested repository's folder, read to find it is one (its
    // owner's test here keeps it); not node_modules, which no walk enters.
    EXPECT_EQ(watcher->watchedFolders(), 9u);
}

}  // namespace
}  // namespace tolvan
