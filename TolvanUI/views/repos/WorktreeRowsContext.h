#pragma once
// What the worktree rows and the Agents group take from the window: its
// areas, the desktop's actions (copy, show in the file manager) and the
// model's agent-signal operations. GUI thread only.

#include "TolvanUI/models/repos/AgentSignalCalls.h"
#include "TolvanUI/models/scope/RepoAreas.h"

namespace tolvan::ui {

class SystemActions;

struct WorktreeRowsContext {
    RepoAreas areas;
    SystemActions& system;
    AgentSignalCalls calls;
};

}  // namespace tolvan::ui
