#pragma once
// Tells the user, through a desktop notification, when a coding agent in one
// of the window's worktrees is done or waits for an answer, while the program
// is not the active one. Each signal is told at most once per run. One per
// program, shared by its windows; GUI thread only.

#include <functional>
#include <set>
#include <string>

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

private:
    SystemActions& system_;
    std::function<bool()> isActive_;
    std::set<std::string> posted_;
};

}  // namespace tolvan::ui
