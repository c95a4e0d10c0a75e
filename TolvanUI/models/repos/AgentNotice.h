#pragma once
// The desktop notification told for one agent signal of one worktree: its
// identifier, which keeps a signal from being told twice in one run, and its
// texts. Plain value; pure; any thread.

#include <optional>
#include <string>

namespace tolvan {
struct GitWorktree;
struct AgentSignal;
}  // namespace tolvan

namespace tolvan::ui {

struct AgentNotice {
    std::string identifier;  // worktree id, NUL, the signal's time in seconds
    std::string title;
    std::optional<std::string> body;
    std::string group;  // the repository id

    static AgentNotice of(const GitWorktree& worktree, const AgentSignal& signal);

    bool operator==(const AgentNotice&) const = default;
};

}  // namespace tolvan::ui
