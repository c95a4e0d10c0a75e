#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/workspace/CardChips.h"

namespace tolvan::ui {

// Defined with the Git state it reads, so the chips themselves stay below
// every area.
CardChipLookups CardChipLookups::of(const ProjectScope& scope, const GitReads& git) {
    CardChipLookups lookups;
    const ProjectScope* lists = &scope;
    lookups.connection = [lists](const std::string& id) -> std::optional<DBConnection> {
        for (const auto& c : lists->allConnections())
            if (c.id == id) return c;
        return std::nullopt;
    };
    lookups.worktree = [&git](const std::string& checkout) { return git.worktree(checkout); };
    lookups.repo = [lists](const std::string& id) -> std::optional<GitRepo> {
        for (const auto& r : lists->allRepos())
            if (r.id == id) return r;
        return std::nullopt;
    };
    // A card in a linked worktree names the worktree and its folder, as
    // soon as the worktree has loaded, rather than its id.
    lookups.root = [lists, &git](const std::string& id) -> std::optional<FileRoot> {
        for (const auto& r : lists->allRoots())
            if (r.id == id) return r;
        return git.worktreeRoot(id);
    };
    return lookups;
}

}  // namespace tolvan::ui
