/*
 * Resolves a project to one local folder by matching its ids, in the project's own order, against
 * the box's known repositories and then its folder roots.
 */
#include "TolvanUI/models/scope/ProjectScope.h"

#include <algorithm>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {

QString ProjectScope::projectFolder(const std::optional<std::string>& project) const {
    if (!ownBox()) return {};
    // Both branches are references, so the optional isn't copied.
    const std::optional<std::string>& id = project ? project : projectId();
    if (!id) return {};
    const auto found =
        std::find_if(projects().begin(), projects().end(), [&id](const Project& p) { return p.id == *id; });
    if (found == projects().end()) return {};
    for (const std::string& repo : found->repos)
        for (const GitRepo& known : allRepos())
            if (known.id == repo && !known.path.empty()) return QString::fromStdString(known.path);
    for (const std::string& folder : found->folders)
        for (const FileRoot& known : allRoots())
            if (known.id == folder && !known.path.empty()) return QString::fromStdString(known.path);
    return {};
}

}  // namespace tolvan::ui
