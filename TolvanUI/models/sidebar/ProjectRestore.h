#pragma once
// What a window takes back from this computer's preferences when its
// project is set (at the first loads and on every switch): pinned files, the
// file tree's open folders and the sidebar's folds. The worktrees in use are
// the Git state's. GUI thread only.

#include <memory>
#include <optional>
#include <string>

#include <QString>

namespace tolvan::ui {

class FileTree;
class ProjectScope;
class SidebarState;
class WindowRestore;

class ProjectRestore {
public:
    ProjectRestore(const ProjectScope& scope, QString boxName, FileTree& fileTree, SidebarState& sidebar);
    ~ProjectRestore();
    ProjectRestore(const ProjectRestore&) = delete;
    ProjectRestore& operator=(const ProjectRestore&) = delete;

    // The models that own what is restored hook in here; none restores nothing.
    void setWindowRestore(std::shared_ptr<WindowRestore> restore);
    void loadPinnedFiles();
    // `previousProject` is none at the first loads.
    void restoreFileTree(const std::optional<std::string>& previousProject);

private:
    const ProjectScope& scope_;
    QString boxName_;
    FileTree& fileTree_;
    SidebarState& sidebar_;
    std::shared_ptr<WindowRestore> restore_;
};

}  // namespace tolvan::ui
