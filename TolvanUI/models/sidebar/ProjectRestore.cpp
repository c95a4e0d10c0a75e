/*
 * Restores a window's pinned files, open folders and sidebar folds by passing the scope's current
 * project to the restore hook, the file tree and the sidebar.
 */
#include "TolvanUI/models/sidebar/ProjectRestore.h"

#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sidebar/WindowRestore.h"

namespace tolvan::ui {

ProjectRestore::ProjectRestore(const ProjectScope& scope, QString boxName, FileTree& fileTree, SidebarState& sidebar)
    : scope_(scope),
      boxName_(std::move(boxName)),
      fileTree_(fileTree),
      sidebar_(sidebar),
      restore_(std::make_shared<WindowRestore>()) {}

ProjectRestore::~ProjectRestore() = default;

void ProjectRestore::setWindowRestore(std::shared_ptr<WindowRestore> restore) {
    // Keeps restore_ non-null, which the methods below rely on when they call through it
    // unchecked.
    restore_ = restore ? std::move(restore) : std::make_shared<WindowRestore>();
}

void ProjectRestore::loadPinnedFiles() {
    restore_->loadPinnedFiles(boxName_, scope_.projectId());
    fileTree_.loadPinnedFiles();
}

// The scope must already name the new project: on a switch from a to b, `previousProject` is a and
// scope_ gives b.
void ProjectRestore::restoreFileTree(const std::optional<std::string>& previousProject) {
    restore_->restoreFileTree(previousProject, scope_.projectId());
    fileTree_.restoreExpanded(previousProject, scope_.projectId());
    // The sidebar's folds belong to the box and the project.
    sidebar_.restoreFolds(scope_.projectId());
}

}  // namespace tolvan::ui
