/*
 * Keeps the latest list and a count of drops per repository, both under mutex_. After a miss in
 * cached, the caller takes a ticket, runs git and passes both to store.
 */
#include "TolvanDaemon/git/WorktreeCache.h"

#include "TolvanCore/io/Clock.h"

namespace tolvan {

std::optional<std::vector<GitWorktree>> WorktreeCache::cached(const std::string& repo) const {
    const std::int64_t now = clock_.steadyMillis();
    std::scoped_lock lock(mutex_);
    const auto it = lists_.find(repo);
    if (it == lists_.end() || now - it->second.atMillis >= kFreshMillis) return std::nullopt;
    return it->second.list;
}

std::uint64_t WorktreeCache::ticket(const std::string& repo) const {
    std::scoped_lock lock(mutex_);
    const auto it = drops_.find(repo);
    return it == drops_.end() ? 0 : it->second;
}

void WorktreeCache::store(const std::string& repo, std::vector<GitWorktree> list, std::uint64_t ticket) {
    const std::int64_t now = clock_.steadyMillis();
    std::scoped_lock lock(mutex_);
    const auto drops = drops_.find(repo);
    // With no drop yet the count is 0, as in ticket. A ticket of 0 is refused once one drop has
    // made it 1.
    if ((drops == drops_.end() ? 0 : drops->second) != ticket) return;
    lists_[repo] = Entry{now, std::move(list)};
}

void WorktreeCache::drop(const std::string& repo) {
    std::scoped_lock lock(mutex_);
    lists_.erase(repo);
    // Counted even when no list was cached, since a read may be under way.
    ++drops_[repo];
}

}  // namespace tolvan
