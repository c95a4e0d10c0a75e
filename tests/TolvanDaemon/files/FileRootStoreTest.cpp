/*
 * Checks that the store of file roots sorts by name, replaces by id and reads back from disk what
 * it saved. The second test makes writing impossible and checks that the roots in memory stay as
 * they were.
 */
#include "TolvanDaemon/files/FileRootStore.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

TEST(FileRootStore, KeepsRootsByNameInTheOrderOfAFileBrowser) {
    testing::TempDir dir;
    FileRootStore store(dir.path());
    EXPECT_TRUE(store.all().empty());
    store.save({.id = "b", .name = "root 10", .path = "/b"});
    store.save({.id = "c", .name = "Root 2", .path = "/c"});
    store.save({.id = "a", .name = "alpha", .path = "/a"});
    // The same id again replaces the root, so three names are expected from four saves.
    store.save({.id = "a", .name = "alpha", .path = "/moved"});
    std::vector<std::string> order;
    for (const auto& root : store.all()) order.push_back(root.name);
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "Root 2", "root 10"}));
    // A second store over the same folder has only the disk to read from.
    EXPECT_EQ(FileRootStore(dir.path()).root("a")->path, "/moved");
}

TEST(FileRootStore, AFailedWriteChangesNothing) {
    testing::TempDir dir;
    FileRootStore store(dir.path());
    store.save({.id = "a", .name = "a", .path = "/a"});
    // A folder in the file's place: the rename that finishes a write fails,
    // whoever runs the test.
    std::filesystem::remove(store.file());
    // The file inside keeps the folder from being empty, and a rename cannot replace it.
    testing::writeTreeFile(store.file() / "keep", "x");
    EXPECT_ANY_THROW(store.save({.id = "b", .name = "b", .path = "/b"}));
    EXPECT_ANY_THROW(store.remove("a"));
    EXPECT_FALSE(store.root("b"));
    EXPECT_TRUE(store.root("a"));
    try {
        // Writing is still impossible here, yet the answer names the unknown id: the lookup comes
        // before the write.
        store.remove("nope");
        FAIL();
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.message(), "no file root nope");
    }
}

}  // namespace
}  // namespace tolvan
