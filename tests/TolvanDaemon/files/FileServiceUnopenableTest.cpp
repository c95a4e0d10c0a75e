/*
 * Checks that entries which cannot be opened stay in the listing with a reason, and that reads,
 * the finder and text search agree with that mark. The helpers turn listings and errors into plain
 * text, so one comparison covers names, marks and messages. The first test uses special files,
 * links and awkward names; the second closes files and folders by permission after they were
 * indexed, and runs as nobody, since root would pass such checks.
 */
#include "TolvanDaemon/files/FileService.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/files/FileAccess.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/AsNobody.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// A listed entry as a user would read it: its name, "/" for a folder, and
// why it cannot be opened.
std::string describe(const FileEntry& entry) {
    std::string text = entry.name + (entry.isDirectory ? "/" : "");
    // Other reasons for not being searched are left out, so the text speaks only of opening.
    if (entry.notSearched && entry.notSearched->kind.rawValue == SearchSkip::Kind::kUnopenable)
        text += " [" + entry.notSearched->label.value_or("?") + "]";
    return text;
}

std::string describe(const std::vector<FileEntry>& entries) {
    std::string text;
    for (const FileEntry& entry : entries) text += (text.empty() ? "" : ", ") + describe(entry);
    return text;
}

// What a call answered: "ok" or the HTTP status and message of its error.
template <class Call>
std::string outcome(Call&& call) {
    // An exception of another type becomes text too, so the comparison shows what escaped and the
    // remaining checks still run.
    try {
        call();
        return "ok";
    } catch (const DaemonError& e) {
        return std::to_string(e.status().code) + " " + e.message();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

// Binding creates the socket's entry in the file system, and closing the descriptor leaves it
// there, so no process needs to listen. The function returns nothing because the ASSERT macros
// need a void function.
void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array; strictly less leaves room for the ending zero that strcpy
    // writes.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// A set drops the ranking of the hits and gives a sorted order that can be compared.
std::set<std::string> foundPaths(FileService& files, const std::string& query) {
    std::set<std::string> paths;
    for (const FileHit& hit : files.access().findFiles("proj", query, 500)) paths.insert(hit.path);
    return paths;
}

std::set<std::string> searchedPaths(FileService& files, const std::string& text) {
    std::set<std::string> paths;
    const TextSearchRequest request{.query = {.text = text}, .limit = 100};
    for (const TextFileHits& hit : files.access().search("proj", request, {}).files) paths.insert(hit.path);
    return paths;
}

TEST(FileServiceUnopenable, EntriesTheBoxCannotOpenAreListedMarkedAndAnsweredForWhatTheyAre) {
    testing::TempDir temp;
    testing::FakeClock clock;
    const fs::path root = temp / "root";
    testing::writeTreeFile(root / "plain.txt", "needle");
    testing::writeTreeFile(root / "line\nfeed.txt", "needle");
    testing::writeTreeFile(root / "bad\xFFname.txt", "needle");
    testing::writeTreeFile(root / "line\nfolder/inside.txt", "needle");
    testing::writeTreeFile(temp / "outside.txt", "needle");
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    makeSocket(root / "sock");
    // A link may be made before its target exists, so the two can point at each other.
    fs::create_symlink("loop-b", root / "loop-a");
    fs::create_symlink("loop-a", root / "loop-b");
    fs::create_symlink("gone.txt", root / "dangling");
    fs::create_symlink("../outside.txt", root / "out");
    fs::create_symlink("plain.txt", root / "to-plain");
    auto files = FileService::create(temp / "data", {}, clock);
    files->saveRoot({.id = "proj", .name = "", .path = root.string()});

    // The byte that is not UTF-8 is listed as the replacement character. "to-plain" has no mark
    // because its target is a regular file inside the root, while "out" leads to a readable file
    // outside it and is marked.
    EXPECT_EQ(describe(files->list("proj", "")),
              "line\nfolder/ [a line feed in its name], "
              "bad\xEF\xBF\xBDname.txt [its name is not UTF-8], dangling [a link to nothing], "
              "fifo [not a regular file], line\nfeed.txt [a line feed in its name], loop-a [a loop of links], "
              "loop-b [a loop of links], out [a link out of the root], plain.txt, sock [not a regular file], to-plain");

    // Paths are asked for as the listing shows them. The name with the replacement character is
    // valid but matches nothing on disk, hence 404, while a line feed is refused as an invalid
    // path. A link to nothing is a missing file, 404; a loop is a bad request, 400.
    const struct {
        const char* path;
        const char* answer;
    } reads[] = {
        {"plain.txt", "ok"},
        {"to-plain", "ok"},
        {"sock", "400 sock is not a regular file"},
        {"fifo", "400 fifo is not a regular file"},
        {"loop-a", "400 loop-a is a loop of links"},
        {"dangling", "404 no file dangling"},
        {"out", "400 out is outside the root"},
        {"line\nfeed.txt", "400 invalid path: line\nfeed.txt"},
        {"bad\xEF\xBF\xBDname.txt", "404 no file bad\xEF\xBF\xBDname.txt"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(outcome([&] { files->access().read("proj", r.path); }), r.answer);
        EXPECT_EQ(outcome([&] { files->access().raw("proj", r.path); }), r.answer);
    }

    // The finder and find in files offer only what a read can serve.
    EXPECT_EQ(foundPaths(*files, "txt"), (std::set<std::string>{"plain.txt"}));
    // "to-plain" is searched through its link. The finder's result above lacks it simply because
    // its name does not contain "txt".
    EXPECT_EQ(searchedPaths(*files, "needle"), (std::set<std::string>{"plain.txt", "to-plain"}));
}

// The lines the checks below give, run as nobody over a tree that nobody
// owns: indexed first, then closed to its owner while the index holds it.
std::string closedWhileIndexed(const fs::path& temp) {
    testing::FakeClock clock;
    const fs::path root = temp / "root";
    auto files = FileService::create(temp / "data", {}, clock);
    files->saveRoot({.id = "proj", .name = "", .path = root.string()});
    std::string seen = "found before: ";
    // This first query fills the index while everything is still open; closing the files earlier
    // would leave nothing stale to test.
    for (const std::string& path : foundPaths(*files, "txt")) seen += path + " ";
    fs::permissions(root / "secret.txt", fs::perms::none);
    fs::permissions(root / "locked", fs::perms::none);
    // Read without execute on a folder lets its names be listed, but nothing below it can be
    // reached.
    fs::permissions(root / "blind", fs::perms::owner_read);
    seen += "\nlist root: " + describe(files->list("proj", ""));
    // What the names in "blind" stand for cannot be looked up, so "sub" is expected without the
    // slash of a folder.
    seen += "\nlist blind: " + describe(files->list("proj", "blind"));
    // "locked" refuses by its own mode; "blind/sub" keeps its mode and is refused because the way
    // leads through "blind".
    for (const char* dir : {"locked", "blind/sub"})
        seen += std::string("\nlist ") + dir + ": " + outcome([&] { files->list("proj", dir); });
    for (const char* path : {"open.txt", "secret.txt", "blind/b.txt", "locked/a.txt"})
        seen += std::string("\nread ") + path + ": " + outcome([&] { files->access().read("proj", path); });
    seen += "\nraw secret.txt: " + outcome([&] { files->access().raw("proj", "secret.txt"); });
    seen += "\nfound after: ";
    // The clock is not advanced in between, so paths found before must drop out without help from
    // passing time: of four, only "open.txt" remains.
    for (const std::string& path : foundPaths(*files, "txt")) seen += path + " ";
    seen += "\nsearched after: ";
    for (const std::string& path : searchedPaths(*files, "x")) seen += path + " ";
    return seen + "\n";
}

TEST(FileServiceUnopenable, WhatItsUserMayNotReadIsNamedAsSuchAndKeptInTheListing) {
    testing::TempDir temp;
    // Others must be able to pass through the temporary folder, or nobody could not reach the tree
    // inside it.
    fs::permissions(temp.path(), fs::perms(0755));
    testing::writeTreeFile(temp / "root/open.txt", "x");
    testing::writeTreeFile(temp / "root/secret.txt", "x");
    testing::writeTreeFile(temp / "root/locked/a.txt", "x");
    testing::writeTreeFile(temp / "root/blind/b.txt", "x");
    fs::create_directories(temp / "root/blind/sub");
    // Made beforehand because nobody has no right to create a folder in the temporary folder,
    // which 0755 lets only its owner write to.
    fs::create_directories(temp / "data");
    // Ownership makes the later modes count: they are set for the owner, and only the owner or
    // root may change them.
    testing::giveToNobody(temp / "root");
    testing::giveToNobody(temp / "data");

    // "blind/" has no mark although its contents do: the folder itself can be listed, while
    // "locked/" cannot.
    EXPECT_EQ(testing::runAsNobody([&] { return closedWhileIndexed(temp.path()); }),
              "found before: blind/b.txt locked/a.txt open.txt secret.txt \n"
              "list root: blind/, locked/ [permission denied], open.txt, secret.txt [permission denied]\n"
              "list blind: b.txt [permission denied], sub [permission denied]\n"
              "list locked: 403 permission denied: locked\n"
              "list blind/sub: 403 permission denied: blind/sub\n"
              "read open.txt: ok\n"
              "read secret.txt: 403 permission denied: secret.txt\n"
              "read blind/b.txt: 403 permission denied: blind/b.txt\n"
              "read locked/a.txt: 403 permission denied: locked/a.txt\n"
              "raw secret.txt: 403 permission denied: secret.txt\n"
              "found after: open.txt \n"
              "searched after: open.txt \n");
    // The folders are opened again, so the temporary folder goes whole.
    fs::permissions(temp / "root/locked", fs::perms::all);
    fs::permissions(temp / "root/blind", fs::perms::all);
}

}  // namespace
}  // namespace tolvan
