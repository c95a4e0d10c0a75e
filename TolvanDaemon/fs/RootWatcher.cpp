#include "TolvanDaemon/fs/RootWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tolvan {

using SteadyClock = std::chrono::steady_clock;

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

struct RootWatcher::State {
    State(int fd, std::filesystem::path root, std::chrono::milliseconds latency, OnChange onChange)
        : fd(fd), root(std::move(root)), latency(latency), onChange(std::move(onChange)) {}
    ~State() { ::close(fd); }

    const int fd;  // the inotify instance, closed with the last owner
    const std::filesystem::path root;
    const std::chrono::milliseconds latency;
    const OnChange onChange;

    // Touched only by the loop thread (and by create before the loop knows
    // the state).
    std::map<int, std::string> dirs;  // watch descriptor -> relative folder
    Batch pending;
    bool hasPending = false;
    SteadyClock::time_point deliverAt;

    // Held while a callback runs; `alive` false means no callback may start.
    std::mutex callbackMutex;
    bool alive = true;

    // Watches `relative` and every folder below it (links are not followed).
    void watchTree(const std::string& relative) {
        const std::filesystem::path full = relative.empty() ? root : root / relative;
        const int wd = ::inotify_add_watch(fd, full.c_str(), kWatchMask);
        if (wd < 0) return;
        dirs[wd] = relative;
        DIR* dir = ::opendir(full.c_str());
        if (dir == nullptr) return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
            const std::string child = relative.empty() ? std::string(name) : relative + "/" + std::string(name);
            if (entry->d_type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
                    continue;
            }
            watchTree(child);
        }
        ::closedir(dir);
    }
};

namespace {

// The one thread of the process that reads every watcher's events.
class WatchLoop {
public:
    static WatchLoop& shared() {
        static WatchLoop* const loop = new WatchLoop();
        return *loop;
    }

    bool ok() const { return epoll_ >= 0 && wake_ >= 0; }
    std::thread::id threadId() const { return threadId_; }

    bool add(const std::shared_ptr<RootWatcher::State>& state) {
        std::scoped_lock lock(mutex_);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = state->fd;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, state->fd, &event) != 0) return false;
        states_[state->fd] = state;
        return true;
    }

    void remove(const std::shared_ptr<RootWatcher::State>& state) {
        std::scoped_lock lock(mutex_);
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, state->fd, nullptr);
        states_.erase(state->fd);
        wakeLocked();
    }

private:
    WatchLoop() {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (!ok()) return;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
        // Never joined: the loop lives as long as the process.
        std::thread thread([this] { run(); });
        threadId_ = thread.get_id();
        thread.detach();
    }

    void wakeLocked() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void run() {
        std::array<epoll_event, 32> events{};
        for (;;) {
            int timeout = -1;
            std::vector<std::shared_ptr<RootWatcher::State>> due;
            {
                std::scoped_lock lock(mutex_);
                const auto now = SteadyClock::now();
                for (auto& [fd, state] : states_) {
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
                const int fd = events[i].data.fd;
                if (fd == wake_) {
                    std::uint64_t count = 0;
                    [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof count);
                    continue;
                }
                std::shared_ptr<RootWatcher::State> state;
                {
                    std::scoped_lock lock(mutex_);
                    if (const auto it = states_.find(fd); it != states_.end()) state = it->second;
                }
                if (state) readEvents(*state);
            }
        }
    }

    static void note(RootWatcher::State& state) {
        if (state.hasPending) return;
        state.hasPending = true;
        state.deliverAt = SteadyClock::now() + state.latency;
    }

    static void readEvents(RootWatcher::State& state) {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
        for (;;) {
            const ssize_t n = ::read(state.fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            for (ssize_t offset = 0; offset < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                handle(state, *event);
            }
        }
    }

    static void handle(RootWatcher::State& state, const inotify_event& event) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            state.pending.rescan = true;
            note(state);
            return;
        }
        const auto it = state.dirs.find(event.wd);
        if (it == state.dirs.end()) return;
        const std::string dir = it->second;
        if ((event.mask & IN_IGNORED) != 0) {
            state.dirs.erase(it);
            return;
        }
        if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
            if (dir.empty()) {
                state.pending.rescan = true;
                note(state);
            }
            return;
        }
        state.pending.dirs.insert(dir);
        if ((event.mask & IN_ISDIR) != 0 && (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 && event.len > 0) {
            const std::string child = dir.empty() ? std::string(event.name) : dir + "/" + event.name;
            state.watchTree(child);
            state.pending.recursive.insert(child);
        }
        note(state);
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
    std::thread::id threadId_;
    std::mutex mutex_;
    // guarded by mutex_
    std::map<int, std::shared_ptr<RootWatcher::State>> states_;
};

}  // namespace

std::unique_ptr<RootWatcher> RootWatcher::create(const std::filesystem::path& root, std::chrono::milliseconds latency,
                                                 OnChange onChange) {
    WatchLoop& loop = WatchLoop::shared();
    if (!loop.ok()) return nullptr;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return nullptr;
    auto state = std::make_shared<State>(fd, root, latency, std::move(onChange));
    state->watchTree("");
    if (state->dirs.empty() || !loop.add(state)) return nullptr;
    return std::unique_ptr<RootWatcher>(new RootWatcher(std::move(state)));
}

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
