#include "TolvanDaemon/git/GitChangeWatch.h"

#include <algorithm>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/io/LocalVolume.h"

namespace tolvan {
namespace {

bool isDownloadFolder(const std::string& dir) {
    return dir == "objects" || dir == "lfs" || dir.starts_with("objects/") || dir.starts_with("lfs/");
}

// An id without an entry counts as changed at generation 0.
bool changedAfter(const std::map<std::string, std::int64_t>& changedAt, const std::string& repo, std::int64_t since) {
    const auto it = changedAt.find(repo);
    return (it == changedAt.end() ? 0 : it->second) > since;
}

}  // namespace

GitChangeWatch::GitChangeWatch(CommonDir commonDir, OnChange onChange, const Clock& clock,
                               std::chrono::milliseconds latency)
    : commonDir_(std::move(commonDir)),
      onChange_(std::move(onChange)),
      clock_(clock),
      latency_(latency),
      shared_(std::make_shared<Shared>()) {}

GitChangeWatch::~GitChangeWatch() {
    std::map<std::string, Watched> watchers;
    {
        std::scoped_lock lock(shared_->mutex);
        watchers.swap(shared_->watchers);
    }
    // Stopped outside the lock: a callback in progress may be waiting for it.
    watchers.clear();
}

bool GitChangeWatch::matters(const RootWatcher::Batch& batch) {
    if (batch.rescan) return true;
    const auto counts = [](const std::string& dir) { return !isDownloadFolder(dir); };
    return std::any_of(batch.dirs.begin(), batch.dirs.end(), counts) ||
           std::any_of(batch.recursive.begin(), batch.recursive.end(), counts);
}

void GitChangeWatch::markChanged(const std::shared_ptr<Shared>& shared, const OnChange& onChange,
                                 const std::string& repo, bool onlyWhenWatched) {
    if (onlyWhenWatched) {
        std::scoped_lock lock(shared->mutex);
        if (!shared->watchers.contains(repo)) return;
    }
    // The caches go first: a client woken by the new generation must not
    // read what they held before the change.
    if (onChange) onChange(repo);
    {
        std::scoped_lock lock(shared->mutex);
        shared->generation += 1;
        shared->changedAt[repo] = shared->generation;
    }
    shared->changed.notify();
}

void GitChangeWatch::startWatching(const std::string& repo) {
    const std::optional<std::string> dir = commonDir_ ? commonDir_(repo) : std::nullopt;
    if (!dir || dir->empty()) return;  // the next poll that names it tries again
    std::unique_ptr<RootWatcher> watcher;
    if (isLocalVolume(*dir).value_or(true)) {
        std::weak_ptr<Shared> weak = shared_;
        OnChange onChange = onChange_;
        watcher = RootWatcher::create(*dir, latency_, [weak, onChange, repo](const RootWatcher::Batch& batch) {
            const std::shared_ptr<Shared> shared = weak.lock();
            if (!shared || !matters(batch)) return;
            markChanged(shared, onChange, repo, true);
        });
    }
    {
        std::scoped_lock lock(shared_->mutex);
        // Another poll may have started watching it meanwhile: the first
        // watcher stays and this one stops at the end, outside the lock.
        if (!shared_->watchers.contains(repo)) shared_->watchers.emplace(repo, Watched{*dir, std::move(watcher)});
    }
    // What was cached while nobody watched may predate a change no event
    // will ever report (a worktree made a moment before the first poll):
    // from here on the watcher's events keep the caches right, so they start
    // empty.
    if (onChange_) onChange_(repo);
}

void GitChangeWatch::prune(std::chrono::steady_clock::time_point now) {
    std::vector<std::unique_ptr<RootWatcher>> stopping;
    {
        std::scoped_lock lock(shared_->mutex);
        for (auto it = shared_->asked.begin(); it != shared_->asked.end();) {
            if (now - it->second <= std::chrono::milliseconds(kForgetAfterMillis)) {
                ++it;
                continue;
            }
            if (auto w = shared_->watchers.find(it->first); w != shared_->watchers.end()) {
                stopping.push_back(std::move(w->second.watcher));
                shared_->watchers.erase(w);
            }
            shared_->changedAt.erase(it->first);
            it = shared_->asked.erase(it);
        }
    }
    // Watchers stop outside the lock: one of their callbacks may be waiting
    // for it to raise the generation.
    stopping.clear();
}

std::chrono::milliseconds GitChangeWatch::waitOf(std::int64_t waitMillis) {
    return std::chrono::milliseconds(std::clamp<std::int64_t>(waitMillis, 0, kMaxWaitMillis));
}

GitChanges GitChangeWatch::changes(const std::vector<std::string>& repos, std::optional<std::int64_t> since,
                                   std::int64_t waitMillis, std::stop_token stop) {
    const auto deadline = std::chrono::steady_clock::now() + waitOf(waitMillis);
    return waitForLook([&] { return look(repos, since, deadline, stop); }, stop);
}

PollLook<GitChanges> GitChangeWatch::look(const std::vector<std::string>& repos, std::optional<std::int64_t> since,
                                          std::chrono::steady_clock::time_point deadline, const std::stop_token& stop) {
    const std::chrono::steady_clock::time_point now = clock_.steadyNow();
    for (const std::string& repo : repos) {
        bool watched = false;
        {
            std::scoped_lock lock(shared_->mutex);
            shared_->asked[repo] = now;
            watched = shared_->watchers.contains(repo);
        }
        if (!watched) startWatching(repo);
    }
    prune(now);

    // Read before the state: a change made after the read wakes the wait.
    const std::uint64_t seen = shared_->changed.generation();
    std::scoped_lock lock(shared_->mutex);
    if (!since) return {GitChanges{shared_->generation, {}}};
    if (shared_->generation < *since) return {GitChanges{shared_->generation, repos}};

    GitChanges answer{shared_->generation, {}};
    for (const std::string& repo : repos) {
        if (changedAfter(shared_->changedAt, repo, *since)) answer.repos.push_back(repo);
    }
    if (answer.repos.empty() && !stop.stop_requested() && std::chrono::steady_clock::now() < deadline)
        return {std::nullopt, deadline, &shared_->changed, seen};
    return {std::move(answer)};
}

void GitChangeWatch::note(const std::string& checkoutId) {
    markChanged(shared_, onChange_, gitMainCheckoutPath(checkoutId), true);
}

std::int64_t GitChangeWatch::generation() const {
    std::scoped_lock lock(shared_->mutex);
    return shared_->generation;
}

bool GitChangeWatch::isWatching(const std::string& repo) const {
    std::scoped_lock lock(shared_->mutex);
    return shared_->watchers.contains(repo);
}

}  // namespace tolvan
