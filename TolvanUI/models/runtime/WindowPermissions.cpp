/*
 * Answers both permission questions from the window's list of projects. With an empty list they
 * differ: file edits are allowed, Git writes are not.
 */
#include "TolvanUI/models/runtime/WindowPermissions.h"

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui::WindowPermissions {

bool allowsGitWrites(bool ownBox, const std::vector<Project>& projects, const std::optional<std::string>& projectId) {
    if (ownBox) return true;
    if (!projectId) return false;
    for (const Project& project : projects)
        if (project.id == *projectId) return project.gitWritesAllowed();
    // An id that matches no project is refused.
    return false;
}

bool allowsFileEdits(bool ownBox, const std::vector<Project>& projects, std::string_view rootId) {
    if (ownBox || projects.empty()) return true;
    const std::string repo = gitMainCheckoutPath(rootId);
    // Projects with edits off are passed over, so a later one holding the root can still allow
    // them.
    for (const Project& project : projects)
        if (project.fileEditsOn() && (project.containsRoot(repo) || project.containsRoot(rootId))) return true;
    return false;
}

}  // namespace tolvan::ui::WindowPermissions
