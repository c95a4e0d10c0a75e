#pragma once
// The entries of a worktree row's context menu, in order, with what each
// does; the view turns them into menu items. Pure; any thread.

#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {

struct WorktreeMenuEntry {
    enum class Item {
        GitActions,  // the checkout's Git actions menu, inline
        WorkIn,
        Compare,
        UnstagedChanges,
        Log,
        CopyIgnored,
        AddConnection,
        CopyPath,
        Reveal,
        Remove,
        Divider,
    };
    Item item = Item::Divider;
    QString title;
    bool enabled = true;
    bool destructive = false;
    bool operator==(const WorktreeMenuEntry&) const = default;
};

struct WorktreeMenuFacts {
    bool active = false;
    bool gitWritesAllowed = false;
    bool ownBox = false;
    bool canAddConnection = false;
    std::string reviewBase;
};

class WorktreeMenu {
public:
    static std::vector<WorktreeMenuEntry> entries(const GitWorktree& worktree, const WorktreeMenuFacts& facts);
};

}  // namespace tolvan::ui
