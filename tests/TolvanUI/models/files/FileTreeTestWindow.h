#pragma once
// A window model whose project "shop" holds the plain folder roots "api" and
// "web" and the repository root "falcon", over a scripted disk: each folder
// of `disk` lists its entries, a folder missing from it answers "not_found",
// and one put in `broken` answers "busy". Project "blog" holds "web" too.
// Helpers build entries and read which listings were asked for. GUI thread
// only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/files/FileRef.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "tests/TolvanUI/support/WindowHarness.h"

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

struct FileTreeTestWindow {
    explicit FileTreeTestWindow(std::optional<std::string> project = std::string("shop")) {
        h.seedShop();
        h.box->projects[0].folders = {"api", "web"};
        h.box->projects[0].repos = {"falcon"};
        h.box->projects[1].folders = {"web"};
        roots = {FileRoot{"api", "API", "/src/api", false}, FileRoot{"web", "Web", "/src/web", false},
                 FileRoot{"falcon", "Falcon", "/src/falcon", true}};
        disk[{"api", ""}] = {treeFolder("src"), treeFolder("docs"), treeFile("README.md")};
        disk[{"api", "src"}] = {treeFolder("src/lib"), treeFile("src/main.go")};
        disk[{"api", "src/lib"}] = {treeFile("src/lib/util.go")};
        disk[{"api", "docs"}] = {treeFile("docs/guide.md")};
        disk[{"web", ""}] = {treeFile("index.html")};
        disk[{"falcon", ""}] = {treeFile("go.mod")};
        h.client->respondAlways("fileRoots", [this](const tolvan::testing::FakeCall&) { return roots; });
        h.client->respondAlways("listFiles", [this](const tolvan::testing::FakeCall& call) {
            const FileRef folder{call.args[0].get<std::string>(),
                                 call.args[1].is_null() ? std::string() : call.args[1].get<std::string>()};
            if (broken.contains(folder)) throw APIError("busy", "The box is busy.");
            const auto found = disk.find(folder);
            if (found == disk.end()) throw APIError("not_found", "no directory " + folder.path);
            return found->second;
        });
        model = h.makeWindow(std::move(project));
        h.open(*model);
        h.run(model->folderAdding().loadFileRoots());
        h.client->clearCalls();
    }

    FileTree& tree() const { return model->fileTree(); }

    // Each listing asked for, as "<root>:<dir>", in order.
    std::vector<std::string> reads() const {
        std::vector<std::string> out;
        for (const auto& call : h.client->calls("listFiles"))
            out.push_back(call.args[0].get<std::string>() + ":" +
                          (call.args[1].is_null() ? std::string() : call.args[1].get<std::string>()));
        return out;
    }

    void read(const std::string& root, const std::string& path, bool quiet = true) {
        h.run(tree().reread(root, path, quiet));
    }

    WindowHarness h;
    std::vector<FileRoot> roots;
    std::map<FileRef, std::vector<FileEntry>> disk;
    std::set<FileRef> broken;
    std::unique_ptr<AppModel> model;
};

}  // namespace tolvan::ui::testing
