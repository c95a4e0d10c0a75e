/*
 * Runs file operations on a live box and checks that the in-process client and the admin socket
 * answer alike, that large raw files are streamed, and that each door allows only what it should.
 * The fixture builds a small folder tree, saves it as the root "work" and holds both clients. They
 * act on the same box, so a root or project saved through the local client also counts for
 * requests sent over HTTP. Tests about permissions send raw requests through a chosen door,
 * because the status and message are what they compare.
 */
#include <malloc.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/files/FileBytes.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using testing::outcome;
using testing::RunningBox;
using Door = RunningBox::Door;

// One box with a folder root, reached in process and over the admin socket.
class FileRoutesTest : public ::testing::Test {
protected:
    // The tree is made for the cases below: "main" occurs in a file name, in the text of both C
    // files and under node_modules. The link's target is relative to the link's own folder, so
    // "leak" leads to outside.txt beside the root. The root is saved last, since a path that is
    // not a directory is refused.
    FileRoutesTest() {
        root = box.dir / "work";
        testing::writeTreeFile(root / "src/main.c", "int main(void) { return 0; }\n");
        testing::writeTreeFile(root / "src/util.c", "int helper;\nint main_helper;\n");
        testing::writeTreeFile(root / "README.md", "# Work\n");
        testing::writeTreeFile(root / "node_modules/x/index.js", "main\n");
        testing::writeTreeFile(box.dir / "outside.txt", "secret");
        std::filesystem::create_symlink("../outside.txt", root / "leak");
        local.saveFileRoot({.id = "work", .name = "Work", .path = root.string()});
    }

    // Declared before both clients, which are built from its services and its socket path. Members
    // are destroyed in reverse order, so the clients go before the box they use.
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
    std::filesystem::path root;
};

// The two answers are compared with each other and not with fixed values, so a case only needs a
// name and a call.
TEST_F(FileRoutesTest, InProcessAndOverHttpAnswerAlike) {
    struct Case {
        const char* name;
        // Takes the common client type, so one lambda serves both clients, and returns a string,
        // so results of different types fit in one table.
        std::function<std::string(TolvanClient&)> call;
    };
    const TextQuery main{.text = "main", .caseSensitive = false, .wholeWord = false, .regex = false, .mask = ""};
    const std::vector<Case> cases = {
        {"roots", [](TolvanClient& c) { return outcome([&] { return c.fileRoots(); }); }},
        {"list the top", [](TolvanClient& c) { return outcome([&] { return c.listFiles("work", std::nullopt); }); }},
        {"list a folder", [](TolvanClient& c) { return outcome([&] { return c.listFiles("work", "src"); }); }},
        {"list a missing folder", [](TolvanClient& c) { return outcome([&] { return c.listFiles("work", "nope"); }); }},
        {"list git's folder", [](TolvanClient& c) { return outcome([&] { return c.listFiles("work", ".git"); }); }},
        {"list an unknown root", [](TolvanClient& c) { return outcome([&] { return c.listFiles("nope", ""); }); }},
        {"read", [](TolvanClient& c) { return outcome([&] { return c.readFile("work", "src/main.c"); }); }},
        {"read a link out", [](TolvanClient& c) { return outcome([&] { return c.readFile("work", "leak"); }); }},
        {"read with dots",
         [](TolvanClient& c) { return outcome([&] { return c.readFile("work", "../outside.txt"); }); }},
        {"read a folder", [](TolvanClient& c) { return outcome([&] { return c.readFile("work", "src"); }); }},
        {"read unchanged",
         [](TolvanClient& c) {
             return outcome([&] {
                 // The tag is computed from the text the fixture wrote, so it is current and the
                 // call should come back empty. The words stand in for the two results, which
                 // makes them comparable.
                 const auto again = c.readFileIfChanged("work", "README.md", contentETag("# Work\n"));
                 return again ? std::string("content") : std::string("unchanged");
             });
         }},
        {"raw", [](TolvanClient& c) { return outcome([&] { return c.rawFile("work", "README.md"); }); }},
        {"find", [](TolvanClient& c) { return outcome([&] { return c.findFiles("work", "main", 50); }); }},
        {"find nothing", [](TolvanClient& c) { return outcome([&] { return c.findFiles("work", "   ", 50); }); }},
        {"search",
         [&](TolvanClient& c) { return outcome([&] { return c.searchText("work", {.query = main, .limit = 10}); }); }},
        {"search with a limit",
         [&](TolvanClient& c) { return outcome([&] { return c.searchText("work", {.query = main, .limit = 1}); }); }},
        {"search for nothing",
         [](TolvanClient& c) {
             return outcome([&] { return c.searchText("work", {.query = {.text = ""}, .limit = 10}); });
         }},
        {"a bad expression",
         [](TolvanClient& c) {
             return outcome([&] { return c.searchText("work", {.query = {.text = "(", .regex = true}, .limit = 10}); });
         }},
        {"scope",
         [](TolvanClient& c) {
             return outcome([&] {
                 SearchScopeInfo info = c.searchScope("work");
                 // The time a walk takes differs from call to call, so it is cleared before the
                 // rest is compared.
                 info.walkMilliseconds.reset();
                 return info;
             });
         }},
        {"write without a tag",
         [](TolvanClient& c) {
             // README.md already exists, and the call asks to create it without giving a tag.
             return outcome([&] { return c.writeFile("work", {.path = "README.md", .text = "x", .create = true}); });
         }},
        {"write into git's folder",
         [](TolvanClient& c) {
             return outcome([&] { return c.writeFile("work", {.path = ".git/config", .text = "x", .create = true}); });
         }},
        {"save a root that is no folder",
         [](TolvanClient& c) {
             // The id is in order here, so the path is what the answer is about; the next case
             // turns this round, with a folder that exists and a bad id.
             return outcome([&] { return c.saveFileRoot({.id = "odd", .name = "", .path = "/nope/nowhere"}); });
         }},
        {"save a root whose id is no slug",
         [](TolvanClient& c) {
             return outcome([&] { return c.saveFileRoot({.id = "Odd_Id", .name = "", .path = "/tmp"}); });
         }},
        {"remove an unknown root", [](TolvanClient& c) { return outcome([&] { c.deleteFileRoot("nope"); }); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both calls work on the same box, so a case that changed something would meet its own
        // change the second time.
        EXPECT_EQ(test.call(local), test.call(*remote));
    }
}

// The box runs in the test's own process, so its buffers are counted here. Both fields are needed:
// glibc may place a block of several megabytes in an arena or in a mapping of its own.
std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks and mapped ones
}

// Readers with a small window that do not read hold a piece of a large file
// each, not the whole: the box sends it as it reads it, with its length.
TEST_F(FileRoutesTest, LargeRawFilesGoToSlowReadersAsTheyAreRead) {
    constexpr std::size_t kBytes = 8 << 20;
    constexpr int kReaders = 4;
    std::string content(kBytes, '\0');
    // The i / 4096 term shifts the pattern at each 4 KiB block: index 0 gives 'a', index 4096
    // gives 28673 % 26 = 21, which is 'v'. A block swapped with its neighbour or sent twice
    // therefore shows in the comparison.
    for (std::size_t i = 0; i < kBytes; ++i) content[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    testing::writeTreeFile(root / "big.bin", content);
    const std::string request = testing::HttpTestClient::requestText("GET", "/v1/files/work/raw?path=big.bin", {},
                                                                     "Authorization: Bearer " + box.key + "\r\n");

    // Measured after the content and the request are built, so the test's own 8 MiB are in both
    // figures and cancel out.
    const std::size_t before = heapInUse();
    std::vector<testing::HttpTestClient> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.push_back(testing::HttpTestClient::slowTcp(box.port));
        readers.back().send(request);
        // Reads the head only. The body stays unread and the connection stays open in the vector,
        // so all four answers are pending when the heap is measured.
        const testing::HttpAnswer head = readers.back().readHead();
        ASSERT_EQ(head.status, 200);
        EXPECT_EQ(head.header("Content-Length"), std::to_string(kBytes));
        EXPECT_EQ(head.header("Content-Type"), "application/octet-stream");
    }
    // Four whole copies would be 32 MiB, while the limit allows the four readers together less
    // than one file of 8 MiB. The unsigned difference in the message cannot wrap, as it is built
    // only when the check fails and "during" is then the larger.
    const std::size_t during = heapInUse();
    // Whole answers would hold kReaders times the file.
    EXPECT_LT(during, before + kBytes) << (during - before) / 1024 << " KiB held by " << kReaders << " readers";
    // Comes after the measurement, because reading lets the box send the rest. Taking exactly the
    // body's length leaves the stream at the start of the next answer, which the first reader's
    // second request relies on. Comparing inside EXPECT_TRUE keeps a failure from printing
    // megabytes.
    for (auto& reader : readers) EXPECT_TRUE(reader.readExactly(kBytes) == content);
    // The connection goes on as any other.
    EXPECT_EQ(readers.front()
                  .request("GET", "/v1/files/work/raw?path=README.md", {}, "Authorization: Bearer " + box.key + "\r\n")
                  .body,
              "# Work\n");
}

// A device gets 400 with a reason, an agent 403, and only the admin door gets through with the
// same body.
TEST_F(FileRoutesTest, OnlyThisComputerAddsOrRemovesRoots) {
    const std::string body = R"({"id":"other","isRepo":false,"name":"","path":")" + root.string() + R"("})";
    auto added = box.request(Door::Device, "PUT", "/v1/files/roots/other", body);
    EXPECT_EQ(added.status, 400);
    EXPECT_EQ(parseJson(added.body)["error"]["message"], "file roots can only be added from this machine");
    auto removed = box.request(Door::Device, "DELETE", "/v1/files/roots/work");
    EXPECT_EQ(removed.status, 400);
    EXPECT_EQ(parseJson(removed.body)["error"]["message"], "file roots can only be removed from this machine");
    EXPECT_EQ(box.request(Door::Agent, "PUT", "/v1/files/roots/other", body).status, 403);
    EXPECT_EQ(box.request(Door::Agent, "DELETE", "/v1/files/roots/work").status, 403);
    // Sent through the admin door, so the refusal can only come from the id: "else" in the path,
    // "other" in the body.
    auto mismatch = box.request(Door::Admin, "PUT", "/v1/files/roots/else", body);
    EXPECT_EQ(parseJson(mismatch.body)["error"]["message"], "id in body does not match the path");
    // Still the fixture's one root: none of the refused requests added "other" or removed "work".
    // This must be checked before the next request, which does add one.
    EXPECT_EQ(local.fileRoots().size(), 1u);
    EXPECT_EQ(box.request(Door::Admin, "PUT", "/v1/files/roots/other", body).status, 200);
    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/files/roots/other").status, 204);
}

// The tag is computed from the file's text and not taken from an earlier answer, so the test also
// fixes how the box derives it.
TEST_F(FileRoutesTest, AReadWithTheCurrentETagAnswersNotModified) {
    const std::string etag = contentETag("# Work\n");
    auto unchanged =
        box.request(Door::Device, "GET", "/v1/files/work/read?path=README.md", {}, "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.body, "");
    EXPECT_EQ(unchanged.header("ETag"), etag);
    EXPECT_EQ(unchanged.header("Cache-Control"), "no-store");
    // A header without a tag matches nothing, so the file comes back in full, with the same tag
    // inside the body.
    auto full = box.request(Door::Device, "GET", "/v1/files/work/read?path=README.md", {}, "If-None-Match: \r\n");
    EXPECT_EQ(full.status, 200);
    EXPECT_EQ(full.header("Cache-Control"), "no-store");
    EXPECT_EQ(parseJson(full.body)["etag"], etag);
    // Agents read but never search or write.
    EXPECT_EQ(box.request(Door::Agent, "GET", "/v1/files/work/read?path=README.md").status, 200);
    EXPECT_EQ(box.request(Door::Agent, "POST", "/v1/files/work/search", "{}").status, 403);
}

// The same body is sent before and after the project is saved, so the project alone turns the 403
// into a 200.
TEST_F(FileRoutesTest, OtherDevicesWriteOnlyWhereTheProjectTakesTheirEdits) {
    const std::string body = R"({"create":true,"path":"new.txt","text":"hi"})";
    auto refused = box.request(Door::Device, "PUT", "/v1/files/work/write", body);
    EXPECT_EQ(refused.status, 403);
    // A refusal must come before the disk is touched, not after the file was made.
    EXPECT_FALSE(std::filesystem::exists(root / "new.txt"));
    // The last two flags are Git writes, off, and file edits, on. The project lists the root
    // "work", which opens that root to devices.
    local.saveProject(Project::make("p", "P", {}, {"work"}, {}, false, true));
    auto written = box.request(Door::Device, "PUT", "/v1/files/work/write", body);
    EXPECT_EQ(written.status, 200) << written.body;
    // Without git writes, a device cannot plant a hook manager's file.
    auto hook = box.request(Door::Device, "PUT", "/v1/files/work/write",
                            R"({"create":true,"path":".pre-commit-config.yaml","text":"x"})");
    // File edits alone do not cover this name. The admin door then writes the same body, so the
    // limit is on the device and not on the file.
    EXPECT_EQ(hook.status, 403);
    EXPECT_EQ(box.request(Door::Admin, "PUT", "/v1/files/work/write",
                          R"({"create":true,"path":".pre-commit-config.yaml","text":"x"})")
                  .status,
              200);
}

}  // namespace
}  // namespace tolvan
