#pragma once
// A Git service's short-lived worktree lists, one per repository id: a list
// younger than 3 s is answered without running git. An entry that is dropped
// or too old simply makes the next list read git again. A read that was under
// way when its repository's list was dropped is not kept: git may have
// listed the worktrees from before the change that dropped it. Ages count on
// the clock's steady side, so a stepped wall clock neither keeps a list a
// day nor drops it at once. Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan {

class Clock;

class WorktreeCache {
public:
    static constexpr std::int64_t kFreshMillis = 3000;

    explicit WorktreeCache(const Clock& clock) : clock_(clock) {}
    WorktreeCache(const WorktreeCache&) = delete;
    WorktreeCache& operator=(const WorktreeCache&) = delete;

    std::optional<std::vector<GitWorktree>> cached(const std::string& repo) const;
    // Taken before git is run; `store` keeps the list only when no drop of
    // the repository came in between.
    std::uint64_t ticket(const std::string& repo) const;
    void store(const std::string& repo, std::vector<GitWorktree> list, std::uint64_t ticket);
    void drop(const std::string& repo);

private:
    struct Entry {
        std::int64_t atMillis = 0;  // on the clock's steady side
        std::vector<GitWorktree> list;
    };

    const Clock& clock_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Entry> lists_;
    std::map<std::string, std::uint64_t> drops_;
};

}  // namespace tolvan
