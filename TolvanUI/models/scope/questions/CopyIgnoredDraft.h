#pragma once
// The offer to copy into a new worktree the ignored files of the main
// checkout that it lacks. Plain value.

#include <string>

#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {

struct CopyIgnoredDraft {
    GitWorktree worktree;
    GitIgnoredFiles offer;

    std::string id() const { return worktree.id; }
    bool operator==(const CopyIgnoredDraft&) const = default;
};

}  // namespace tolvan::ui
