#pragma once
// The window's own operations behind the repository section's seams:
// the stars and repository removal, worktree review and making, the
// repository's filters, and the agents' signals. The section and the agent
// rows take these as plain callbacks so their tests can stand in for them;
// a window fills them here from its areas. Each holds those weakly. GUI
// thread only.

#include "TolvanUI/models/repos/AgentSignalCalls.h"
#include "TolvanUI/models/repos/RepoSectionHooks.h"

namespace tolvan::ui {

class GitRepoAreas;
class GitStepAreas;
class OpenCards;

namespace RepoSectionWindow {

// Fills the model's hooks into `hooks`, keeping the ones already set (the
// clipboard, the file manager, the palette, the stash actions).
void fillHooks(RepoSectionHooks& hooks, GitRepoAreas& repos, GitStepAreas& steps);
AgentSignalCalls agentCalls(GitRepoAreas& repos, GitStepAreas& steps, OpenCards& workspace);

}  // namespace RepoSectionWindow
}  // namespace tolvan::ui
