#include "TolvanDaemon/files/FileService.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanDaemon/files/FileAccess.h"
#include "TolvanDaemon/files/FileStorage.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

std::map<std::string, std::string> skipKinds(const std::vector<FileEntry>& entries) {
    std::map<std::string, std::string> kinds;
    for (const FileEntry& entry : entries)
        kinds[entry.path] = entry.notSearched ? entry.notSearched->kind.rawValue : "";
    return kinds;
}

// A projects folder: a folder root whose subfolders are repositories of their
// own. The walk never enters them, so a search finds none of their lines;
// the listing says so on each of them, and on everything inside them.
TEST(FileServiceRepositoryMark, AFolderRootsRepositoriesAreMarkedNotSearched) {
    testing::TempDir temp;
    testing::FakeClock clock;
    const auto root = temp.path() / "projects";
    testing::writeTreeFile(root / "README.md", "needle at the top\n");
    testing::writeTreeFile(root / "api/app.py", "needle in api\n");
    testing::writeTreeFile(root / "api/src/main.py", "needle deeper\n");
    testing::writeTreeFile(root / "notes/todo.md", "needle in notes\n");
    testing::writeTreeFile(root / "node_modules/x/index.js", "needle in modules\n");
    ASSERT_EQ(std::system(("git init -q " + (root / "api").string()).c_str()), 0);

    auto files = FileService::create(temp.path() / "data", {}, clock);
    files->saveRoot({.id = "projects", .name = "", .path = root.string()});

    EXPECT_EQ(skipKinds(files->list("projects", "")),
              (std::map<std::string, std::string>{
                  {"README.md", ""}, {"api", "repository"}, {"notes", ""}, {"node_modules", "standard"}}));
    EXPECT_EQ(skipKinds(files->list("projects", "api")),
              (std::map<std::string, std::string>{{"api/app.py", "inside"}, {"api/src", "inside"}}));
    EXPECT_EQ(skipKinds(files->list("projects", "api/src")),
              (std::map<std::string, std::string>{{"api/src/main.py", "inside"}}));

    // What the marks say is what the search does.
    TextSearchRequest request;
    request.query.text = "needle";
    request.limit = 100;
    std::vector<std::string> found;
    for (const TextFileHits& file : files->access().search("projects", request).files) found.push_back(file.path);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"README.md", "notes/todo.md"}));
    EXPECT_EQ(files->storage().scope("projects").skipped.size(), 1u);  // node_modules only
}

}  // namespace
}  // namespace tolvan
