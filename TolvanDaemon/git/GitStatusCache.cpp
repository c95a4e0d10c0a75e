/*
 * Each request is settled under one hold of mutex_: a fresh entry in done_, a load to join in
 * running_, or a new load on the calling thread. The generation noted at a load's start is
 * compared again at its end, so a load overtaken by invalidateAll still answers its waiters but
 * leaves both maps alone.
 */
#include "TolvanDaemon/git/GitStatusCache.h"

#include "TolvanCore/io/Clock.h"

namespace tolvan {

GitStatusCache::GitStatusCache(const Clock& clock) : clock_(clock) {}

GitStatusCache& GitStatusCache::shared() {
    // Never destroyed, so threads still running at process exit can use it.
    static GitStatusCache* const cache = new GitStatusCache(SystemClock::shared());
    return *cache;
}

GitStatus GitStatusCache::load(const std::string& key, const Load& load) { return *loadShared(key, load); }

std::shared_ptr<const GitStatus> GitStatusCache::loadShared(const std::string& key, const Load& load) {
    const std::int64_t now = clock_.steadyMillis();
    std::promise<Shared> promise;
    std::uint64_t started = 0;
    {
        std::unique_lock lock(mutex_);
        if (const auto it = done_.find(key); it != done_.end() && now - it->second.atMillis < kFreshMillis) {
            return it->second.status;
        }
        if (const auto it = running_.find(key); it != running_.end() && it->second.generation == generation_.load()) {
            const std::shared_future<Shared> shared = it->second.result;
            // Waiting with the lock held would deadlock: the loading thread needs mutex_ before it
            // can fulfil the promise.
            lock.unlock();
            return shared.get();
        }
        ++loads_;
        started = generation_.load();
        running_[key] = Running{started, promise.get_future().share()};
    }

    try {
        const Shared status = std::make_shared<const GitStatus>(load());
        {
            std::scoped_lock lock(mutex_);
            // After an invalidation running_ may hold a newer load under this key, which an
            // unconditional erase would remove.
            if (started == generation_.load()) {
                running_.erase(key);
                done_[key] = Done{clock_.steadyMillis(), status};
            }
        }
        promise.set_value(status);
        return status;
    } catch (...) {
        {
            std::scoped_lock lock(mutex_);
            if (started == generation_.load()) {
                running_.erase(key);
                done_.erase(key);
            }
        }
        promise.set_exception(std::current_exception());
        throw;
    }
}

void GitStatusCache::invalidateAll() {
    std::scoped_lock lock(mutex_);
    generation_.fetch_add(1);
    done_.clear();
    running_.clear();
}

std::int64_t GitStatusCache::loads() const {
    std::scoped_lock lock(mutex_);
    return loads_;
}

}  // namespace tolvan
