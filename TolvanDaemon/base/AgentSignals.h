#pragma once
// The latest done or waiting report of the coding agent in each worktree,
// keyed by the worktree's real path, so worktree listings can show which agent
// waits for the user. A working report clears it; nothing expires by time and
// nothing is stored on disk. Thread-safe; every report also writes the line
// "tolvand: agent signal <state> from <worktree>".

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

class AgentSignals {
public:
    explicit AgentSignals(LogSink sink = standardErrorSink());
    AgentSignals(const AgentSignals&) = delete;
    AgentSignals& operator=(const AgentSignals&) = delete;

    // Stores done and waiting under `path`, replacing an earlier report;
    // working removes the entry. `worktree` names it in the log line only.
    void set(const std::string& path, const std::string& repo, const std::string& worktree, const AgentSignal& signal);

    // Drops the entries of `repo` whose path is not in `keeping`; other
    // repositories' entries stay.
    void prune(const std::string& repo, const std::set<std::string>& keeping);

    // The signal stored under a worktree's real path, whatever repository
    // stored it.
    std::optional<AgentSignal> signal(const std::string& path) const;

private:
    struct Entry {
        std::string repo;
        AgentSignal signal;
    };

    const LogSink sink_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Entry> signals_;
};

}  // namespace tolvan
