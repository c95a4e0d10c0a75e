#pragma once
// A scripted disk for the file tree's tests: the box's project "shop" holds
// the plain folder roots "api" and "web" and the repository root "falcon",
// project "blog" holds "web" too; each folder of `disk` lists its entries, a
// folder missing from it answers "not_found", and one put in `broken`
// answers "busy". Helpers build entries and read which listings were asked
// for. GUI thread only.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/scope/files/FileRef.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {

inline FileEntry treeFolder(const std::string& path) {
    FileEntry e;
    e.path = path;
    e.name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    e.isDirectory = true;
    return e;
}

inline FileEntry treeFile(const std::string& path, std::int64_t size = 10) {
    FileEntry e = treeFolder(path);
    e.isDirectory = false;
    e.size = size;
    return e;
}

// `count` files "<dir>/f<i>.txt" (at the top for an empty dir).
inline std::vector<FileEntry> treeFiles(const std::string& dir, int count) {
    std::vector<FileEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(treeFile((dir.empty() ? "" : dir + "/") + "f" + std::to_string(i) + ".txt"));
    return entries;
}

struct FileTreeDisk {
    FileTreeDisk() {
        roots = {FileRoot{"api", "API", "/src/api", false}, FileRoot{"web", "Web", "/src/web", false},
                 FileRoot{"falcon", "Falcon", "/src/falcon", true}};
        disk[{"api", ""}] = {treeFolder("src"), treeFolder("docs"), treeFile("README.md")};
        disk[{"api", "src"}] = {treeFolder("src/lib"), treeFile("src/main.go")};
        disk[{"api", "src/lib"}] = {treeFile("src/lib/util.go")};
        disk[{"api", "docs"}] = {treeFile("docs/guide.md")};
        disk[{"web", ""}] = {treeFile("index.html")};
        disk[{"falcon", ""}] = {treeFile("go.mod")};
    }

    // Seeds `h`'s box with the projects and makes it answer the roots and
    // the listings from the fields, as they are when asked.
    void script(BoxHarness& h) {
        h.seedShop();
        h.box->projects[0].folders = {"api", "web"};
        h.box->projects[0].repos = {"falcon"};
        h.box->projects[1].folders = {"web"};
        h.client->respondAlways("fileRoots", [this](const tolvan::testing::FakeCall&) { return roots; });
        h.client->respondAlways("listFiles", [this](const tolvan::testing::FakeCall& call) {
            const FileRef folder{call.args[0].get<std::string>(),
                                 call.args[1].is_null() ? std::string() : call.args[1].get<std::string>()};
            if (broken.contains(folder)) throw APIError("busy", "The box is busy.");
            const auto found = disk.find(folder);
            if (found == disk.end()) throw APIError("not_found", "no directory " + folder.path);
            return found->second;
        });
    }

    // Each listing `h`'s box was asked for, as "<root>:<dir>", in order.
    static std::vector<std::string> readsOf(const BoxHarness& h) {
        std::vector<std::string> out;
        for (const auto& call : h.client->calls("listFiles"))
            out.push_back(call.args[0].get<std::string>() + ":" +
                          (call.args[1].is_null() ? std::string() : call.args[1].get<std::string>()));
        return out;
    }

    std::vector<FileRoot> roots;
    std::map<FileRef, std::vector<FileEntry>> disk;
    std::set<FileRef> broken;
};

}  // namespace tolvan::ui::testing
