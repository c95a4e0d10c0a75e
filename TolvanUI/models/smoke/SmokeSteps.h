#pragma once
// The walk's first four steps: the folder added and listed, a subfolder
// opened, a file read in a file card and the Git changes shown. They find
// the root that the later steps work in. GUI thread only, as the walk.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>

namespace tolvan {
struct FileEntry;
}  // namespace tolvan

namespace tolvan::ui {

class SmokeWalk;

class SmokeSteps {
public:
    explicit SmokeSteps(SmokeWalk& walk);
    SmokeSteps(const SmokeSteps&) = delete;
    SmokeSteps& operator=(const SmokeSteps&) = delete;

    // Whether a name's extension, lower-cased, is one of an SQLite file's.
    static bool isSQLiteName(std::string_view name);
    // The first entry of the listings, in order, that step 3 opens.
    static const FileEntry* fileToOpen(const std::vector<const std::vector<FileEntry>*>& listings);

    QCoro::Task<> addFolderStep();
    QCoro::Task<> expandSubfolderStep();
    QCoro::Task<> fileCardStep();
    QCoro::Task<> gitChangesStep();

    // The root id of the added folder, once the first step found it.
    const std::optional<std::string>& root() const { return root_; }

private:
    SmokeWalk& walk_;
    std::optional<std::string> root_;
    std::optional<std::string> subfolder_;
};

}  // namespace tolvan::ui
