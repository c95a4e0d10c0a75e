/*
 * Looks up refs under the checkout's main path; the pointer leads into byRepo and dies with its
 * entry.
 */
#include "TolvanUI/models/scope/RefTable.h"

#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {

const std::vector<GitRef>* RefTable::refs(std::string_view checkout) const {
    const auto found = byRepo.find(gitMainCheckoutPath(checkout));
    return found == byRepo.end() ? nullptr : &found->second;
}

}  // namespace tolvan::ui
