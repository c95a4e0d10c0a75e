/*
 * Checks how a picked folder is classified: as a repository, as a folder inside one, or as a plain
 * folder. A real directory tree is built, and a recording callable answers whether a path is a
 * repository. The table therefore pins both the result and the exact paths asked, from the picked
 * folder upwards until a repository is found or the home folder is reached.
 */
#include "TolvanCore/workspace/PickedFolder.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/io/CanonicalPath.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Notes each path before answering, so refused paths are recorded too, in the order they were
// asked.
struct RecordingRepoTest {
    std::vector<std::string> asked;
    bool operator()(const std::string& path) {
        asked.push_back(path);
        return fs::exists(fs::path(path) / ".git");
    }
};

TEST(PickedFolder, Classifies) {
    testing::TempDir tmp;
    // Expected paths are compared as text, so the root has to be free of links before the others
    // are built on it.
    const std::string root = canonicalPath(tmp.path().string());
    const std::string home = root + "/home";
    fs::create_directories(home + "/repo/.git");
    fs::create_directories(home + "/repo/a/b");
    fs::create_directories(home + "/plain/x");
    fs::create_directories(home + "/nested/.git");
    fs::create_directories(home + "/nested/inner/.git");
    fs::create_directories(home + "/nested/inner/deep");
    fs::create_directories(root + "/elsewhere/y");
    fs::create_directory(root + "/.git");  // above the home folder: never to be found
    // Leads to repo/a, so picking shortcut/b/ must be asked about as repo/a/b, with the link
    // resolved and the trailing slash gone.
    fs::create_directory_symlink(home + "/repo/a", home + "/shortcut");

    const struct {
        std::string picked;
        PickedFolder expected;
        std::vector<std::string> asked;
    } cases[] = {
        {home + "/repo", PickedFolder::repo(home + "/repo"), {home + "/repo"}},
        {home + "/repo/a/b",
         PickedFolder::inside(home + "/repo/a/b", home + "/repo"),
         {home + "/repo/a/b", home + "/repo/a", home + "/repo"}},
        {home + "/plain/x", PickedFolder::folder(home + "/plain/x"), {home + "/plain/x", home + "/plain"}},
        {home + "/nested/inner/deep",
         PickedFolder::inside(home + "/nested/inner/deep", home + "/nested/inner"),
         {home + "/nested/inner/deep", home + "/nested/inner"}},
        {home + "/shortcut/b/",
         PickedFolder::inside(home + "/repo/a/b", home + "/repo"),
         {home + "/repo/a/b", home + "/repo/a", home + "/repo"}},
        // Picking the stop folder itself: the walk starts at its parent, which is not the stop folder.
        {home, PickedFolder::inside(home, root), {home, root}},
        // Beside the home folder the walk goes up to "/", finding the folder above.
        {root + "/elsewhere/y",
         PickedFolder::inside(root + "/elsewhere/y", root),
         {root + "/elsewhere/y", root + "/elsewhere", root}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        // A new recorder for each row, since its list only grows.
        RecordingRepoTest test;
        // std::ref makes the calls reach this object. Passing the recorder by value would fill the
        // list of a copy and leave test.asked empty.
        EXPECT_EQ(PickedFolder::classify(c.picked, home, std::ref(test)), c.expected);
        EXPECT_EQ(test.asked, c.asked);
    }
}

}  // namespace
}  // namespace tolvan
