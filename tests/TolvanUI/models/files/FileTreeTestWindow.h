#pragma once
// A window model over the file tree's scripted disk (FileTreeDisk), its
// projects and the roots loaded: what the tests of the tree's ties to the
// window share. GUI thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "tests/TolvanUI/models/files/FileTreeDisk.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {

struct FileTreeTestWindow : FileTreeDisk {
    explicit FileTreeTestWindow(std::optional<std::string> project = std::string("shop")) {
        script(h);
        model = h.makeWindow(std::move(project));
        h.open(*model);
        h.run(model->folderAdding().loadFileRoots());
        h.client->clearCalls();
    }

    FileTree& tree() const { return model->fileTree(); }

    // Each listing asked for, as "<root>:<dir>", in order.
    std::vector<std::string> reads() const { return readsOf(h); }

    void read(const std::string& root, const std::string& path, bool quiet = true) {
        h.run(tree().reread(root, path, quiet));
    }

    WindowHarness h;
    std::unique_ptr<AppModel> model;
};

}  // namespace tolvan::ui::testing
