// What a window takes back from this computer's preferences when its
// project is set: pinned files, the file tree and the sidebar's folds (the
// worktrees in use are the Git state's).

#include "TolvanUI/models/app/AppModel.h"

#include "TolvanUI/models/app/WindowRestore.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/sidebar/SidebarState.h"

namespace tolvan::ui {

void AppModel::setWindowRestore(std::shared_ptr<WindowRestore> restore) {
    restore_ = restore ? std::move(restore) : std::make_shared<WindowRestore>();
}

void AppModel::loadPinnedFiles() {
    restore_->loadPinnedFiles(boxName_, projectList_->projectId());
    fileTree_->loadPinnedFiles();
}

void AppModel::restoreFileTree(const std::optional<std::string>& previousProject) {
    restore_->restoreFileTree(previousProject, projectList_->projectId());
    fileTree_->restoreExpanded(previousProject, projectList_->projectId());
    // The sidebar's folds belong to the box and the project.
    sidebar_->restoreFolds(projectList_->projectId());
}

}  // namespace tolvan::ui
