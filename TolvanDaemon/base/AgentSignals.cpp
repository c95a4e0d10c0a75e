/*
 * Keeps one map entry per worktree path under a mutex: set() writes or erases it, prune() removes
 * what a repository no longer has, and signal() hands out a copy.
 */
#include "TolvanDaemon/base/AgentSignals.h"

#include <utility>

#include "TolvanDaemon/base/ActivityLog.h"

namespace tolvan {

AgentSignals::AgentSignals(LogSink sink) : sink_(std::move(sink)) {}

void AgentSignals::set(const std::string& path, const std::string& repo, const std::string& worktree,
                       const AgentSignal& signal) {
    {
        std::scoped_lock lock(mutex_);
        // Done and waiting replace the whole entry, its repository too, so prune() goes by the
        // last report.
        if (signal.state == AgentSignal::State::Working) signals_.erase(path);
        else signals_.insert_or_assign(path, Entry{repo, signal});
    }
    // Written after the change and outside the lock; the agent's text stays
    // out of the line.
    if (sink_)
        sink_("tolvand: agent signal " + std::string(AgentSignal::stateText(signal.state)) + " from " +
              safeLogText(worktree));
}

// An empty `keeping` drops every entry of the repository.
void AgentSignals::prune(const std::string& repo, const std::set<std::string>& keeping) {
    std::scoped_lock lock(mutex_);
    std::erase_if(signals_,
                  [&](const auto& item) { return item.second.repo == repo && !keeping.contains(item.first); });
}

std::optional<AgentSignal> AgentSignals::signal(const std::string& path) const {
    std::scoped_lock lock(mutex_);
    if (auto it = signals_.find(path); it != signals_.end()) return it->second.signal;
    return std::nullopt;
}

}  // namespace tolvan
