#include "TolvanDaemon/fs/RootWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "TolvanDaemon/base/DetachedThread.h"

namespace tolvan {

using SteadyClock = std::chrono::steady_clock;

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// The folder a gone root waits in is reached by following links, as any
// path is. Its events are those of kWatchMask, so a folder that is also
// watched as part of a tree keeps the same mask either way.
constexpr std::uint32_t kWaitMask = kWatchMask & ~static_cast<std::uint32_t>(IN_DONT_FOLLOW);

namespace {

bool isFolder(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A root is watched only as a folder of its own, never through a link.
bool isRootFolder(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

struct RootWatcher::State {
    State(std::filesystem::path root, std::chrono::milliseconds latency, OnChange onChange, Watches watches)
        : root(std::move(root)), latency(latency), onChange(std::move(onChange)), watches(std::move(watches)) {}

    const std::filesystem::path root;
    const std::chrono::milliseconds latency;
    const OnChange onChange;
    const Watches watches;

    // Touched only by the loop thread.
    Batch pending;
    bool hasPending = false;
    SteadyClock::time_point deliverAt;

    std::atomic<bool> limitReached = false;
    std::atomic<bool> removed = false;

    // Held while a callback runs; `alive` false means no callback may start.
    std::mutex callbackMutex;
    bool alive = true;
};

namespace {

// The one inotify descriptor of the process and the thread that reads it.
// Every watch descriptor maps to the watchers that hold its folder and the
// folder's path relative to each of their roots.
class WatchLoop {
public:
    using StatePtr = std::shared_ptr<RootWatcher::State>;

    static WatchLoop& shared() {
        static WatchLoop* const loop = new WatchLoop();
        return *loop;
    }

    bool ok() const { return epoll_ >= 0 && wake_ >= 0 && inotify_ >= 0; }
    std::thread::id threadId() const { return threadId_; }

    // Watches `relative` and every folder below it that the state's filter
    // keeps (links are not followed). False when the kernel's limit ran out.
    enum class Added { Yes, No, Removed, Limit };

    // Watches one folder of the state's tree.
    Added watchOne(const StatePtr& state, const std::string& folder, const std::filesystem::path& full) {
        // The kernel call runs outside mutex_: a build's listing threads
        // each watch the folder they are about to read, and holding the one
        // lock across the call made them wait in turn, each woken only once
        // the last had slept, for about three times what the kernel takes.
        std::shared_lock adding(adding_);
        // Checked while adding, so nothing is added after remove().
        if (state->removed) return Added::Removed;
        const int wd = ::inotify_add_watch(inotify_, full.c_str(), kWatchMask);
        if (wd < 0) {
            if (errno != ENOSPC) return Added::No;
            state->limitReached = true;
            return Added::Limit;
        }
        // An event of the new watch read before this is dropped; it can only
        // tell of a change the caller's reading of the folder still sees.
        std::scoped_lock lock(mutex_);
        auto& holders = dispatch_[wd];
        bool known = false;
        for (const auto& [holder, path] : holders) known = known || (holder == state && path == folder);
        if (!known) holders.emplace_back(state, folder);
        owned_[state.get()].insert(wd);
        return Added::Yes;
    }

    bool watchFolder(const StatePtr& state, const std::string& folder) {
        return watchOne(state, folder, folder.empty() ? state->root : state->root / folder) != Added::Limit;
    }

    bool watchTree(const StatePtr& state, const std::string& relative) {
        std::vector<std::string> stack{relative};
        while (!stack.empty()) {
            const std::string folder = std::move(stack.back());
            stack.pop_back();
            const std::filesystem::path full = folder.empty() ? state->root : state->root / folder;
            const Added added = watchOne(state, folder, full);
            if (added == Added::Removed) return true;
            if (added == Added::Limit) return false;
            if (added == Added::No) continue;
            DIR* dir = ::opendir(full.c_str());
            if (dir == nullptr) continue;
            std::vector<std::string> children;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..") continue;
                if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat st {};
                    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
                        continue;
                }
                std::string child = folder.empty() ? std::string(name) : folder + "/" + std::string(name);
                if (state->watches && !state->watches(child)) continue;
                children.push_back(std::move(child));
            }
            ::closedir(dir);
            // Reversed, so folders are taken in the order they were listed.
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
        return true;
    }

    // Asks the test again for the watched folders, those at or below one of
    // `below` only when given.
    void refilter(const StatePtr& state, const std::vector<std::string>* below) {
        if (!state->watches) return;
        std::set<std::string_view> under;
        if (below != nullptr) under.insert(below->begin(), below->end());
        const auto asked = [&](std::string_view path) {
            if (below == nullptr) return true;
            for (std::size_t slash = path.find('/');; slash = path.find('/', slash + 1)) {
                if (under.contains(path.substr(0, slash))) return true;
                if (slash == std::string_view::npos) return false;
            }
        };
        std::vector<std::pair<int, std::string>> folders;
        {
            std::scoped_lock lock(mutex_);
            const auto owned = owned_.find(state.get());
            if (owned == owned_.end()) return;
            for (const int wd : owned->second) {
                const auto it = dispatch_.find(wd);
                if (it == dispatch_.end()) continue;
                for (const auto& [holder, path] : it->second)
                    if (holder == state && !path.empty() && asked(path)) folders.emplace_back(wd, path);
            }
        }
        // The test may look at the disk, so it runs outside the lock; each
        // folder on the way down is asked once.
        std::map<std::string, bool, std::less<>> kept;
        auto keeps = [&](const std::string& path) {
            for (std::size_t slash = path.find('/');; slash = path.find('/', slash + 1)) {
                const std::string part = path.substr(0, slash);
                auto [it, fresh] = kept.try_emplace(part, true);
                if (fresh) it->second = state->watches(part);
                if (!it->second) return false;
                if (slash == std::string::npos) return true;
            }
        };
        std::vector<std::pair<int, std::string>> dropped;
        for (auto& folder : folders)
            if (!keeps(folder.second)) dropped.push_back(std::move(folder));
        if (dropped.empty()) return;
        std::scoped_lock lock(adding_, mutex_);
        const auto owned = owned_.find(state.get());
        for (const auto& [wd, path] : dropped) {
            const auto it = dispatch_.find(wd);
            if (it == dispatch_.end()) continue;
            std::erase_if(it->second,
                          [&](const auto& holder) { return holder.first == state && holder.second == path; });
            const bool stillHeld = std::any_of(it->second.begin(), it->second.end(),
                                               [&](const auto& holder) { return holder.first == state; });
            if (it->second.empty()) dispatch_.erase(it);
            if (!stillHeld && owned != owned_.end()) owned->second.erase(wd);
            releaseWatchLocked(wd);
        }
    }

    void add(const StatePtr& state) {
        std::scoped_lock lock(mutex_);
        states_[state.get()] = state;
    }

    // Drops every watch the state holds that no other watcher holds.
    void remove(const StatePtr& state) {
        state->removed = true;
        std::scoped_lock lock(adding_, mutex_);
        releaseTreeLocked(state);
        cancelWaitLocked(state);
        states_.erase(state.get());
        wakeLocked();
    }

    std::size_t watchedFolders(const RootWatcher::State* state) const {
        std::scoped_lock lock(mutex_);
        const auto it = owned_.find(state);
        return it == owned_.end() ? 0 : it->second.size();
    }

private:
    WatchLoop() {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (!ok()) return;
        for (const int fd : {wake_, inotify_}) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = fd;
            ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
        }
        // Never joined: the loop lives as long as the process. Without its
        // thread no root is watched, and the file index walks instead.
        try {
            std::thread thread([this] { runGuarded("the folder watch", [this] { run(); }); });
            threadId_ = thread.get_id();
            thread.detach();
        } catch (const std::exception&) {
            for (int* fd : {&epoll_, &wake_, &inotify_}) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }

    void releaseWatchLocked(int wd) {
        if (wd >= 0 && !dispatch_.contains(wd) && !waiting_.contains(wd)) ::inotify_rm_watch(inotify_, wd);
    }

    // Lets go of the watches of the state's tree.
    void releaseTreeLocked(const StatePtr& state) {
        const auto owned = owned_.find(state.get());
        if (owned == owned_.end()) return;
        for (const int wd : owned->second) {
            const auto it = dispatch_.find(wd);
            if (it == dispatch_.end()) continue;
            std::erase_if(it->second, [&](const auto& holder) { return holder.first == state; });
            if (it->second.empty()) dispatch_.erase(it);
            releaseWatchLocked(wd);
        }
        owned_.erase(owned);
    }

    // Takes the state off the folder it waits in; answers that folder's
    // watch (-1: none), which the caller releases.
    int leaveWaitLocked(const StatePtr& state) {
        const auto wait = waitOf_.find(state.get());
        if (wait == waitOf_.end()) return -1;
        const int wd = wait->second;
        waitOf_.erase(wait);
        if (const auto it = waiting_.find(wd); it != waiting_.end()) {
            std::erase_if(it->second, [&](const auto& waiter) { return waiter.first == state; });
            if (it->second.empty()) waiting_.erase(it);
        }
        return wd;
    }

    void cancelWaitLocked(const StatePtr& state) { releaseWatchLocked(leaveWaitLocked(state)); }

    // The root went: removed, moved away, or its watch dropped by the
    // kernel. The watches of its old tree are let go, so a tree moved
    // elsewhere no longer reports as the root, and the watcher waits for a
    // folder to appear at the root's path again.
    void rootGone(const StatePtr& state) {
        {
            std::scoped_lock lock(adding_, mutex_);
            releaseTreeLocked(state);
        }
        state->pending.rescan = true;
        note(*state);
        awaitRoot(state);
    }

    // Watches the root's tree again when the root is back; otherwise watches
    // the nearest folder on its path that exists for the name of the next
    // one, and comes back here when that name appears (or that folder goes).
    void awaitRoot(const StatePtr& state) {
        for (;;) {
            if (isRootFolder(state->root)) {
                {
                    std::scoped_lock lock(adding_, mutex_);
                    cancelWaitLocked(state);
                }
                if (!watchTree(state, "")) state->pending.limitReached = true;
                if (watchedFolders(state.get()) == 0 && !state->pending.limitReached && !state->removed) {
                    // Gone again before its watch was added: wait once more.
                    if (!isRootFolder(state->root)) continue;
                    // There, but the kernel refuses to watch it.
                    state->pending.limitReached = true;
                }
                state->pending.rescan = true;
                note(*state);
                return;
            }
            std::filesystem::path folder = state->root.parent_path();
            std::string name = state->root.filename();
            while (!isFolder(folder) && folder.has_relative_path()) {
                name = folder.filename();
                folder = folder.parent_path();
            }
            {
                std::scoped_lock lock(adding_, mutex_);
                if (state->removed) return;
                // Added before the old wait is released: the same folder
                // keeps its watch rather than losing it for a moment.
                const int previous = leaveWaitLocked(state);
                const int wd = ::inotify_add_watch(inotify_, folder.c_str(), kWaitMask);
                const int addError = errno;
                if (wd >= 0) {
                    waiting_[wd].emplace_back(state, name);
                    waitOf_[state.get()] = wd;
                }
                if (previous != wd) releaseWatchLocked(previous);
                // The folder went between the look and the watch (a tree
                // being removed from the root upwards): look again higher up.
                if (wd < 0 && (addError == ENOENT || addError == ENOTDIR)) continue;
                if (wd < 0) {
                    // Nothing will tell this watcher about the root again:
                    // its owner must stop trusting it.
                    state->pending.limitReached = true;
                    note(*state);
                    return;
                }
            }
            // The name may have appeared before the wait began; the root
            // itself counts only as a folder of its own.
            const std::filesystem::path next = folder / name;
            if (next == state->root ? !isRootFolder(next) : !isFolder(next)) return;
        }
    }

    void wakeLocked() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void run() {
        std::array<epoll_event, 4> events{};
        for (;;) {
            int timeout = -1;
            std::vector<StatePtr> due;
            {
                std::scoped_lock lock(mutex_);
                const auto now = SteadyClock::now();
                for (auto& [key, state] : states_) {
                    if (!state->hasPending) continue;
                    if (state->deliverAt <= now) {
                        due.push_back(state);
                        continue;
                    }
                    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(state->deliverAt - now).count();
                    timeout = timeout < 0 ? static_cast<int>(ms) : std::min(timeout, static_cast<int>(ms));
                }
            }
            for (const auto& state : due) deliver(*state);
            if (!due.empty()) continue;

            const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
            for (int i = 0; i < n; ++i) {
                if (events[i].data.fd == wake_) {
                    std::uint64_t count = 0;
                    [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof count);
                } else {
                    readEvents();
                }
            }
        }
    }

    static void note(RootWatcher::State& state) {
        if (state.hasPending) return;
        state.hasPending = true;
        state.deliverAt = SteadyClock::now() + state.latency;
    }

    void readEvents() {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
        for (;;) {
            const ssize_t n = ::read(inotify_, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            for (ssize_t offset = 0; offset < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                handle(*event);
            }
        }
    }

    void handle(const inotify_event& event) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            // Lost events may belong to anyone: every watcher walks again.
            std::vector<StatePtr> all;
            {
                std::scoped_lock lock(mutex_);
                for (const auto& [key, state] : states_) all.push_back(state);
            }
            for (const auto& state : all) {
                state->pending.rescan = true;
                note(*state);
            }
            return;
        }
        std::vector<std::pair<StatePtr, std::string>> holders;
        std::vector<StatePtr> gone;
        std::vector<StatePtr> awaiting;
        {
            std::scoped_lock lock(mutex_);
            if (const auto it = waiting_.find(event.wd); it != waiting_.end()) {
                const bool folderWent = (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
                const bool appeared = (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 && event.len > 0;
                for (const auto& [state, name] : it->second)
                    if (folderWent || (appeared && name == event.name)) awaiting.push_back(state);
                if ((event.mask & IN_IGNORED) != 0) {
                    for (const auto& [state, name] : it->second) waitOf_.erase(state.get());
                    waiting_.erase(it);
                }
            }
            if (const auto it = dispatch_.find(event.wd); it != dispatch_.end()) {
                if ((event.mask & IN_IGNORED) != 0) {
                    for (const auto& [state, path] : it->second) {
                        if (auto owned = owned_.find(state.get()); owned != owned_.end()) owned->second.erase(event.wd);
                        if (path.empty()) gone.push_back(state);
                    }
                    dispatch_.erase(it);
                } else {
                    holders = it->second;
                }
            }
        }
        for (const auto& [state, dir] : holders) handleFor(state, dir, event);
        for (const auto& state : gone)
            if (!state->removed) rootGone(state);
        for (const auto& state : awaiting)
            if (!state->removed) awaitRoot(state);
    }

    void handleFor(const StatePtr& state, const std::string& dir, const inotify_event& event) {
        if (state->removed) return;
        if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
            if (dir.empty()) rootGone(state);
            return;
        }
        state->pending.dirs.insert(dir);
        if ((event.mask & IN_ISDIR) != 0 && (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 && event.len > 0) {
            const std::string child = dir.empty() ? std::string(event.name) : dir + "/" + event.name;
            if (!state->watches || state->watches(child)) {
                if (!watchTree(state, child)) state->pending.limitReached = true;
                state->pending.recursive.insert(child);
            }
        }
        note(*state);
    }

    static void deliver(RootWatcher::State& state) {
        RootWatcher::Batch batch = std::move(state.pending);
        state.pending = {};
        state.hasPending = false;
        std::scoped_lock lock(state.callbackMutex);
        if (!state.alive || !state.onChange) return;
        try {
            state.onChange(batch);
        } catch (...) {
            // One owner's failure must not stop the thread every watcher uses.
        }
    }

    int epoll_ = -1;
    int wake_ = -1;
    int inotify_ = -1;
    std::thread::id threadId_;
    // Held shared while a watch is added and registered, and alone, before
    // mutex_, wherever a watch may be let go: a folder's watch is released
    // once no watcher holds it, and one being added for another watcher
    // (the kernel gives it the same descriptor) is not held yet.
    std::shared_mutex adding_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<const RootWatcher::State*, StatePtr> states_;
    std::map<int, std::vector<std::pair<StatePtr, std::string>>> dispatch_;
    std::map<const RootWatcher::State*, std::set<int>> owned_;
    // The folders gone roots wait in, each with the roots and the name each
    // waits for there; and which folder each such root waits in.
    std::map<int, std::vector<std::pair<StatePtr, std::string>>> waiting_;
    std::map<const RootWatcher::State*, int> waitOf_;
};

}  // namespace

std::unique_ptr<RootWatcher> RootWatcher::create(const std::filesystem::path& root, std::chrono::milliseconds latency,
                                                 OnChange onChange, Options options) {
    if (options.limitReached != nullptr) *options.limitReached = false;
    WatchLoop& loop = WatchLoop::shared();
    if (!loop.ok()) return nullptr;
    struct stat st {};
    if (::lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    auto state = std::make_shared<State>(root, latency, std::move(onChange), std::move(options.watches));
    loop.add(state);
    const bool whole = options.tree ? loop.watchTree(state, "") : loop.watchFolder(state, "");
    if (!whole || loop.watchedFolders(state.get()) == 0) {
        if (options.limitReached != nullptr) *options.limitReached = state->limitReached;
        loop.remove(state);
        return nullptr;
    }
    return std::unique_ptr<RootWatcher>(new RootWatcher(std::move(state)));
}

std::size_t RootWatcher::watchedFolders() const { return WatchLoop::shared().watchedFolders(state_.get()); }

void RootWatcher::refilter() { WatchLoop::shared().refilter(state_, nullptr); }

void RootWatcher::refilter(const std::vector<std::string>& folders) {
    if (!folders.empty()) WatchLoop::shared().refilter(state_, &folders);
}

bool RootWatcher::watchFolder(const std::string& relative) { return WatchLoop::shared().watchFolder(state_, relative); }

RootWatcher::~RootWatcher() {
    WatchLoop& loop = WatchLoop::shared();
    loop.remove(state_);
    if (std::this_thread::get_id() == loop.threadId()) {
        // Inside a callback on the loop thread: waiting for the running
        // callback would wait for ourselves.
        state_->alive = false;
        return;
    }
    std::scoped_lock lock(state_->callbackMutex);
    state_->alive = false;
}

}  // namespace tolvan
