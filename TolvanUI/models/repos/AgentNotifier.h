#pragma once
// Tells the user, through a desktop notification, when a coding agent in one
// of the window's worktrees is done or waits for an answer, while the program
// is not the active one. Each signal is told at most once per run. One per
// program, shared by its windows; GUI thread only.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {
struct GitWorktree;
struct AgentSignal;
}  // namespace tolvan

namespace tolvan::ui {

class SystemActions;

class AgentNotifier {
public:
    // `isActive` tells whether the program is the active one (AppState::isActive).
    AgentNotifier(SystemActions& system, std::function<bool()> isActive);

    // `signal` is the worktree's done or waiting signal.
    void post(const GitWorktree& worktree, const AgentSignal& signal);

    // The worktrees of a repository's fresh list whose done or waiting signal
    // is news: never at the first load (`previous` absent), never a signal the
    // previous list had at the same time, never one the user has looked at
    // since (`seen`: worktree id -> when the user last looked at it).
    static std::vector<GitWorktree> signalsToTell(const std::optional<std::vector<GitWorktree>>& previous,
                                                  const std::vector<GitWorktree>& current,
                                                  const std::map<std::string, Timestamp>& seen);

private:
    SystemActions& system_;
    std::function<bool()> isActive_;
    std::set<std::string> posted_;
};

}  // namespace tolvan::ui
