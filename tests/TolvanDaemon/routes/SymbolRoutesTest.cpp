/*
 * Checks that symbol search, go to definition, index status and index upkeep behave alike through
 * the in-process client and the remote client on the admin socket. The fixture writes a small C
 * tree, saves it as the root "code" and searches once, so a symbol table is built before a test
 * body runs. Both clients work on one box and so share one index: what one unloads or deletes is
 * gone for the other too. Tests that look at the table or its cache file therefore wait for builds
 * and flush cache writes first.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/client/wire/RemoteUrl.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using testing::outcome;
using testing::RunningBox;
using Door = RunningBox::Door;

// One box with a C folder root whose grammar is installed, reached in
// process and over the admin socket.
class SymbolRoutesTest : public ::testing::Test {
protected:
    // Three C files lie inside the root, which is the count the status test expects. outside.c
    // lies beside the root, so its function secret must not turn up in any lookup by name.
    SymbolRoutesTest() {
        root = box.dir / "code";
        testing::writeTreeFile(root / "src/main.c", "int main(void) { return helper(); }\n");
        testing::writeTreeFile(root / "src/util.c", "int helper(void) { return 1; }\nstruct Point { int x; };\n");
        testing::writeTreeFile(root / "lib/util2.c", "int helper_two(void) { return 2; }\n");
        testing::writeTreeFile(box.dir / "outside.c", "int secret(void) { return 0; }\n");
        local.saveFileRoot({.id = "code", .name = "Code", .path = root.string()});
        local.symbols("code", "warm", 1);  // the first build ends before the comparisons
    }

    // The order of these members matters: local dereferences box.services and remote takes a
    // socket path under box.dir, so the box must be built before both. Destruction runs the other
    // way, which ends the clients before the box they use.
    testing::RegisteredGrammars grammars{"c"};
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
    std::filesystem::path root;
};

TEST_F(SymbolRoutesTest, InProcessAndOverHttpAnswerAlike) {
    struct Case {
        const char* name;
        std::function<std::string(TolvanClient&)> call;
    };
    // Lines count from 1 and columns from 0: in "int main(void) { return helper(); }" the h of
    // helper is at column 24.
    const SymbolContext inMain{.path = "src/main.c", .line = 1, .column = 24};
    const std::vector<Case> cases = {
        {"search", [](TolvanClient& c) { return outcome([&] { return c.symbols("code", "help", 50); }); }},
        {"search with a limit", [](TolvanClient& c) { return outcome([&] { return c.symbols("code", "help", 1); }); }},
        {"search with limit 0", [](TolvanClient& c) { return outcome([&] { return c.symbols("code", "help", 0); }); }},
        {"search with a huge limit",
         [](TolvanClient& c) { return outcome([&] { return c.symbols("code", "h", 9999); }); }},
        {"search for spaces", [](TolvanClient& c) { return outcome([&] { return c.symbols("code", "   ", 50); }); }},
        {"search without a query",
         [](TolvanClient& c) { return outcome([&] { return c.symbols("code", std::nullopt, 50); }); }},
        {"search an unknown root", [](TolvanClient& c) { return outcome([&] { return c.symbols("nope", "x", 50); }); }},
        {"definition",
         [&](TolvanClient& c) { return outcome([&] { return c.definitions("code", "helper", inMain); }); }},
        {"definition by name",
         [](TolvanClient& c) { return outcome([&] { return c.definitions("code", "Point", SymbolContext{}); }); }},
        {"definition of a blank",
         [](TolvanClient& c) { return outcome([&] { return c.definitions("code", " $ ", {}); }); }},
        {"definition from outside",
         [](TolvanClient& c) {
             // The context names a file that exists outside the root, so whatever both clients
             // answer is not owed to a missing file.
             return outcome([&] {
                 return c.definitions("code", "secret", SymbolContext{.path = "../outside.c", .line = 1, .column = 4});
             });
         }},
        {"definition in an unknown root",
         [](TolvanClient& c) { return outcome([&] { return c.definitions("nope", "x", {}); }); }},
        {"status", [](TolvanClient& c) { return outcome([&] { return c.symbolStatus("code"); }); }},
        {"status of an unknown root", [](TolvanClient& c) { return outcome([&] { return c.symbolStatus("nope"); }); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Refusals are compared as text just like results, so an unknown root must fail the same
        // way on both sides. This asks for agreement only; the expected values themselves are
        // pinned in FindsTheRootsSymbols.
        EXPECT_EQ(test.call(local), test.call(*remote));
    }
}

TEST_F(SymbolRoutesTest, FindsTheRootsSymbols) {
    const auto hits = local.symbols("code", "helper", 50);
    ASSERT_FALSE(hits.empty());
    // The query is also the start of helper_two in lib/util2.c, so this holds the exact name to
    // the first place.
    EXPECT_EQ(hits[0].name, "helper");
    EXPECT_EQ(hits[0].path, "src/util.c");
    EXPECT_EQ(hits[0].root, "code");
    const SymbolStatus status = local.symbolStatus("code");
    EXPECT_TRUE(status.ready);
    EXPECT_EQ(status.indexed, 3);
    EXPECT_EQ(local.definitions("code", "secret", {}).size(), 0u);
    // A limit that is not a number does not fail the request: the route still answers 200.
    EXPECT_EQ(box.request(Door::Agent, "GET", "/v1/files/code/symbols?q=helper&limit=x").status, 200);
}

TEST_F(SymbolRoutesTest, IndexRebuildUnloadAndDeleteInProcess) {
    EXPECT_NO_THROW(local.rebuildIndex("code"));
    EXPECT_FALSE(local.symbols("code", "helper", 50).empty());
    EXPECT_NO_THROW(local.unloadIndex("code"));
    EXPECT_NO_THROW(local.deleteIndex("code"));
    // Deleting the index of an id that is no saved root is quietly accepted, while rebuilding one,
    // as below, throws.
    EXPECT_NO_THROW(local.deleteIndex("../../escape"));
    EXPECT_THROW(local.rebuildIndex("nope"), APIError);
}

TEST_F(SymbolRoutesTest, IndexRoutesActOnTheSymbolIndexLikeTheInProcessCalls) {
    // The daemon's own index object, reached in this process, shows what a call over the socket
    // really did rather than what it answered.
    SymbolIndex& index = box.services->symbols->index();
    const auto loaded = [&index] { return index.usage().contains("code"); };
    // Builds are awaited before the flush, because a build still running could leave a cache write
    // behind after it.
    const auto settle = [&index] {
        index.waitForBuilds();
        index.flushCacheWrites();
    };
    settle();
    ASSERT_TRUE(loaded());

    struct Case {
        const char* name;
        std::function<void(TolvanClient&)> call;
    };
    // Each row runs twice, once per client, on the same index. Unload and delete therefore use an
    // unknown root here: on "code" the second call would find the work already done and the table
    // would not be loaded for the steps that follow.
    const std::vector<Case> cases = {
        {"rebuild", [](TolvanClient& c) { c.rebuildIndex("code"); }},
        {"rebuild an unknown root", [](TolvanClient& c) { c.rebuildIndex("nope"); }},
        {"unload an unknown root", [](TolvanClient& c) { c.unloadIndex("nope"); }},
        {"delete an unknown root", [](TolvanClient& c) { c.deleteIndex("nope"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(outcome([&] { test.call(local); }), outcome([&] { test.call(*remote); }));
        // Lets the builds of both calls end, so the next row and the loaded() check after the loop
        // do not meet one halfway.
        settle();
    }

    // Unload and delete over HTTP reach the symbol table itself.
    ASSERT_TRUE(loaded());
    remote->unloadIndex("code");
    EXPECT_FALSE(loaded());
    EXPECT_TRUE(local.symbolStatus("code").ready);  // told from the unloaded table's summary
    // A search brings the unloaded table back, which the delete below needs in order to show that
    // it drops both the table and its file.
    local.symbols("code", "helper", 50);
    settle();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(std::filesystem::exists(box.dir / "index" / "code.bin"));
    remote->deleteIndex("code");
    EXPECT_FALSE(loaded());
    EXPECT_FALSE(std::filesystem::exists(box.dir / "index" / "code.bin"));
}

TEST_F(SymbolRoutesTest, IndexDeleteNeverLeavesTheIndexFolder) {
    box.services->symbols->index().waitForBuilds();
    box.services->symbols->index().flushCacheWrites();
    const std::filesystem::path cache = box.dir / "index" / "code.bin";
    ASSERT_TRUE(std::filesystem::exists(cache));
    // The cache file is the id plus ".bin" in the index folder, so a plain join of "../x" would
    // give index/../x.bin, which is this file. Deleting by such an id must leave it in place.
    const std::filesystem::path bait = box.dir / "x.bin";
    testing::writeTreeFile(bait, "not an index");
    for (const std::string id : {"../x", "./../x", "../index/../x", "..", "."}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(outcome([&] { remote->deleteIndex(id); }), "done");
        EXPECT_EQ(outcome([&] { local.deleteIndex(id); }), "done");
        // The raw request sends the id as one path segment, so its slashes do not choose another
        // route; the answer is 204 as for an ordinary delete.
        EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/files/" + RemoteUrl::pathSegment(id) + "/index").status, 204);
        EXPECT_TRUE(std::filesystem::exists(bait));
        EXPECT_TRUE(std::filesystem::exists(cache));
    }
}

// The root and its files stay and only the grammar goes, so the table must end up empty, with no
// file counted as indexed. The wait is needed because the rescan is a build that may outlast
// removePack.
TEST_F(SymbolRoutesTest, RemovingAPackRescansTheLoadedTables) {
    ASSERT_FALSE(local.symbols("code", "helper", 50).empty());
    local.removePack("c");
    box.services->symbols->index().waitForBuilds();
    EXPECT_TRUE(local.symbols("code", "helper", 50).empty());
    EXPECT_EQ(local.symbolStatus("code").indexed, 0);
}

}  // namespace
}  // namespace tolvan
