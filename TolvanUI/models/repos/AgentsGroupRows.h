#pragma once
// Which worktrees of a repository stand among its plain rows and which in
// its Agents group, in what order the agents' rows come, which of them have
// an unseen signal and when a closed group opens by itself. Pure; any
// thread.

#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/repos/AgentSignalCalls.h"

namespace tolvan::ui {

class AgentsGroupRows {
public:
    static const QString& headerHelp();

    // Worktrees that are not an agent's, and the active checkout whoever made it.
    static std::vector<GitWorktree> plainWorktrees(const std::vector<GitWorktree>& list, const std::string& active);
    // Agents' worktrees but the active checkout, in the list's order.
    static std::vector<GitWorktree> agentWorktrees(const std::vector<GitWorktree>& list, const std::string& active);
    static std::vector<std::string> unseenIds(const std::vector<GitWorktree>& agents, const AgentSignalCalls& calls);
    // Sorted by the queue order at `now`; the list's order without one.
    static std::vector<GitWorktree> ordered(std::vector<GitWorktree> agents, const AgentSignalCalls& calls,
                                            Timestamp now);
    // A closed group opens when an id is unseen now that was not before.
    static bool hasNewSignal(const std::vector<std::string>& before, const std::vector<std::string>& now);
};

}  // namespace tolvan::ui
