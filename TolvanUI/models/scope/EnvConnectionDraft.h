#pragma once
// A connection read from a worktree's .env, password included, waiting for
// the user to save it in the connection sheet. Nothing is stored on the box
// until then. Plain value.

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {

struct EnvConnectionDraft {
    GitWorktree worktree;
    ImportedConnection imported;
    bool operator==(const EnvConnectionDraft&) const = default;
};

}  // namespace tolvan::ui
