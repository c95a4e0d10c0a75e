#pragma once
// What the agent rows ask of the window model about agents' signals and
// reviews: whether a worktree's signal is unseen, the order of the agents'
// queue, reviewing a worktree, how far its review has come, and offering
// the main worktree's ignored files. The window fills it in with the
// model's own operations; an operation left empty reads as "nothing known"
// (no signal unseen, the list's own order, no review). GUI thread only.

#include <functional>
#include <optional>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"

class QObject;

namespace tolvan::ui {

// Files marked viewed in a worktree's review card, of all files it lists.
struct ReviewProgress {
    int viewed = 0;
    int total = 0;
    bool operator==(const ReviewProgress&) const = default;
};

struct AgentSignalCalls {
    std::function<bool(const GitWorktree&)> hasUnseenSignal;
    // True when a goes before b in the agents' queue at `now`.
    std::function<bool(const GitWorktree& a, const GitWorktree& b, Timestamp now)> agentQueueOrder;
    std::function<void(const GitWorktree&)> reviewWorktree;
    std::function<std::optional<ReviewProgress>(const GitWorktree&)> reviewProgress;
    std::function<void(const GitWorktree&)> offerIgnoredFiles;
    // Calls `changed` whenever the seen marks or a review's viewed files
    // change, until `context` is destroyed.
    std::function<void(QObject* context, std::function<void()> changed)> watch;

    bool unseen(const GitWorktree& worktree) const { return hasUnseenSignal && hasUnseenSignal(worktree); }
    std::optional<ReviewProgress> progress(const GitWorktree& worktree) const {
        return reviewProgress ? reviewProgress(worktree) : std::nullopt;
    }
};

}  // namespace tolvan::ui
