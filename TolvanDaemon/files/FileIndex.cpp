/*
 * Keeps a list of the files below each root in memory, so callers need not walk the disk again. A
 * whole walk on a worker thread makes an entry; after that, watcher batches reach changed(), which
 * rescans the folders they name and lets apply() fold in the difference. building_ holds the one
 * build whose result counts for a key, told by its token, and batches that arrive meanwhile wait
 * in pending_. This state is shared under mutex_, which is released before listeners are called.
 * sweep() and unload() drop entries again.
 */
#include "TolvanDaemon/files/FileIndex.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <list>
#include <span>
#include <string_view>
#include <thread>
#include <utility>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/io/LocalVolume.h"
#include "TolvanDaemon/files/BuildWalk.h"
#include "TolvanDaemon/files/FileReadMemo.h"
#include "TolvanDaemon/files/FolderFilter.h"
#include "TolvanDaemon/files/GitIgnores.h"
#include "TolvanDaemon/files/GitNames.h"
#include "TolvanDaemon/util/DelayedTasks.h"

namespace tolvan {

// What a walk learned about one root. The list behind paths is shared with snapshots and deltas
// already handed out, so a change puts a new list in its place and never edits the old one;
// readers then need no lock.
struct FileIndex::Entry {
    std::string rootReal;
    bool isRepo = false;
    Timestamp built;
    std::int64_t builtSteady = 0;  // on the clock's steady side, for its age
    Paths paths;
    std::set<std::string> ignored;
    // The start of the walk, not its end, so a .gitignore edited while the walk ran still counts
    // as newer than the answer.
    Timestamp ignoredAt;
    // Paths relative to the root. One that is listed here but gone from the disk shows that its
    // rules were taken away.
    std::set<std::string> gitignores;
    // Stamps of the ignore files outside the tree's own .gitignore files; left empty when the root
    // is no repository.
    std::vector<std::optional<FileStamp>> excludes;
    // 1 for the first walk of a key without an entry, then one more with each build taken in, even
    // one that changed no path.
    std::int64_t generation = 0;
    SearchScope scope;
    std::vector<SearchScopeInfo::SkippedFolder> skipped;
    Cost cost;
};

// The build that owns a key at the moment. A result is taken in only while building_ still holds
// the same token, so erasing or replacing the record is enough to disown a running build.
struct FileIndex::Build {
    std::uint64_t token = 0;
    std::shared_future<Snapshot> future;
    // False for a rescan of single folders. It cannot stand in for a whole walk, so a rebuild
    // asked for meanwhile is queued in walkAfter_.
    bool whole = true;
};

// A watcher with the root and scope it was made for; if either differs at the next build,
// startWatcher() replaces it.
struct FileIndex::Watch {
    std::string rootReal;
    SearchScope scope;
    std::unique_ptr<RootWatcher> watcher;
};

// The threads of the index's builds and rescans. Each job gets a stop token
// that fires when the index goes; the index joins them all before its state
// goes, so a job may use the index until it returns.
struct FileIndex::Workers {
    std::mutex mutex;
    std::condition_variable idle;
    std::list<std::jthread> threads;  // guarded by mutex
    int running = 0;                  // guarded by mutex

    // The count goes up before the thread exists and comes down as the job's last step, so
    // waitIdle() cannot see zero between the hand-over and the start of the job.
    void start(std::function<void(std::stop_token)> job) {
        std::scoped_lock lock(mutex);
        ++running;
        // The jthread passes its own stop token to a callable that accepts one, which is what
        // request_stop() in stopAll() reaches.
        threads.emplace_back([this, job = std::move(job)](std::stop_token stop) {
            try {
                job(stop);
            } catch (...) {
                // A failing walk leaves its key to the next build; the
                // thread must end cleanly either way.
            }
            std::scoped_lock done(mutex);
            --running;
            idle.notify_all();
        });
    }

    void waitIdle() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return running == 0; });
    }

    // The list is swapped out because an ending job needs the mutex to lower the count; joining
    // with it held would deadlock. Every thread is asked to stop before the first join, so they
    // wind down side by side.
    void stopAll() {
        std::list<std::jthread> all;
        {
            std::scoped_lock lock(mutex);
            all.swap(threads);
        }
        for (auto& thread : all) thread.request_stop();
        all.clear();  // joins
    }
};

namespace {

// Links are followed, so a link to a folder counts. Any failure of stat, a denied one included,
// reads as no folder.
bool isExistingFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::set<std::string> gitignoresOf(const std::vector<std::string>& paths) {
    std::set<std::string> found;
    for (const auto& path : paths)
        if (path == ".gitignore" || path.ends_with("/.gitignore")) found.insert(path);
    return found;
}

// Takes the union: sets swallow duplicates and a raised flag stays raised, so one replay of the
// sum covers each batch merged into it.
void mergeBatch(RootWatcher::Batch& into, const RootWatcher::Batch& batch) {
    into.dirs.insert(batch.dirs.begin(), batch.dirs.end());
    into.recursive.insert(batch.recursive.begin(), batch.recursive.end());
    into.rescan = into.rescan || batch.rescan;
    into.limitReached = into.limitReached || batch.limitReached;
}

// A folder whose ".gitignore" changed since `since`, or lost one the entry had.
bool rulesChanged(const std::string& rootReal, const std::string& folder, Timestamp since,
                  const std::set<std::string>& gitignores) {
    // The root is the empty folder: "" gives ".gitignore" and "src" gives "src/.gitignore".
    const std::string rule = folder.empty() ? std::string(".gitignore") : folder + "/.gitignore";
    struct stat st {};
    if (::stat((rootReal + "/" + rule).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // Cut to whole milliseconds to match the timestamp: 12 s and 345,678,901 ns become 12,345.
        // An equal time does not count as changed.
        const std::int64_t millis =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
        return millis > since.millisSinceEpoch;
    }
    // No such file now, so the rules changed only if the entry had listed one here.
    return gitignores.contains(rule);
}

}  // namespace

std::vector<std::string> FileIndex::Snapshot::texts() const {
    std::vector<std::string> out;
    out.reserve(paths->size());
    for (const auto& candidate : *paths) out.push_back(candidate.path);
    return out;
}

std::shared_ptr<FileIndex> FileIndex::create(const Clock& clock) { return create(clock, Hooks{}); }

std::shared_ptr<FileIndex> FileIndex::create(const Clock& clock, Hooks hooks) {
    // These three hooks are filled in once, so later code calls them unchecked, while makeWatcher
    // and handBackMemory get their fallback where they are used. A volume whose kind cannot be
    // told counts as watchable.
    if (!hooks.watchable)
        hooks.watchable = [](const std::string& folder) { return isLocalVolume(folder).value_or(true); };
    if (!hooks.ignoredFolders) hooks.ignoredFolders = gitIgnoredFolders;
    if (!hooks.checkIgnored) hooks.checkIgnored = ignoredPaths;
    // The index has to live in a shared_ptr, since watcher callbacks and timers reach it through
    // weak_from_this().
    return std::shared_ptr<FileIndex>(new FileIndex(clock, std::move(hooks)));
}

FileIndex::FileIndex(const Clock& clock, Hooks hooks)
    : clock_(clock), hooks_(std::move(hooks)), workers_(std::make_unique<Workers>()) {}

// Jobs are joined with mutex_ free, because they take it to store their results. A watcher
// callback that comes this late finds its weak pointer expired and does nothing.
FileIndex::~FileIndex() {
    workers_->stopAll();
    // Watchers go before the maps they report into.
    std::map<std::string, Watch> watchers;
    {
        std::scoped_lock lock(mutex_);
        watchers.swap(watchers_);
    }
}

void FileIndex::start(std::function<void(std::stop_token)> job) { workers_->start(std::move(job)); }

void FileIndex::waitIdle() {
    for (;;) {
        workers_->waitIdle();
        std::scoped_lock lock(mutex_);
        // Idle workers are not enough: a recheck waits on a timer without holding a thread, and
        // only an empty rechecking_ shows that none is owed.
        if (building_.empty() && rechecking_.empty()) return;
    }
}

void FileIndex::setClosedIdleLimit(std::optional<std::int64_t> seconds) {
    std::scoped_lock lock(mutex_);
    closedIdleSeconds_ = seconds;
}

// Scopes are stored by base root and entries by key, so keys with the same base root share one
// scope. A base root without a stored scope gets the default. The caller holds mutex_.
SearchScope FileIndex::scopeLocked(const std::string& key) const {
    const auto it = scopes_.find(std::string(baseRootId(key)));
    return it == scopes_.end() ? SearchScope{} : it->second;
}

SearchScope FileIndex::scope(const std::string& key) const {
    std::scoped_lock lock(mutex_);
    return scopeLocked(key);
}

// Without rewalk the scope just waits for the next build. With it, entries walked under another
// scope are rebuilt at once; they stay in place until then, though snapshot() no longer accepts
// them and waits.
void FileIndex::setScope(const SearchScope& scope, const std::string& baseRoot, bool rewalk) {
    std::scoped_lock lock(mutex_);
    scopes_[baseRoot] = scope;
    if (!rewalk) return;
    // The pointers hold through the loop below, as rebuildLocked() leaves entries_ alone and the
    // jobs it starts cannot store anything before this lock is released.
    std::vector<std::pair<std::string, const Entry*>> stale;
    for (const auto& [key, entry] : entries_)
        if (baseRootId(key) == baseRoot && !(entry.scope == scope)) stale.emplace_back(key, &entry);
    // With the record left in building_, rebuildLocked() would hand back the walk made under the
    // old scope.
    for (const auto& [key, entry] : stale) {
        // The running build is not stopped: its result is dropped when it ends.
        building_.erase(key);
        walkAfter_.erase(key);
        rebuildLocked(key, entry->rootReal, entry->isRepo);
    }
}

// Here and in the two methods below, nullopt means that the key has no entry, while an empty
// result means that it has one with nothing to report.
std::optional<std::set<std::string>> FileIndex::ignored(const std::string& key) const {
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.ignored;
}

std::optional<FileIndex::Cost> FileIndex::cost(const std::string& key) const {
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.cost;
}

std::optional<std::vector<SearchScopeInfo::SkippedFolder>> FileIndex::skipped(const std::string& key) const {
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.skipped;
}

bool FileIndex::holds(const std::string& key) const {
    std::scoped_lock lock(mutex_);
    return entries_.contains(key);
}

void FileIndex::addListener(Listener listener) {
    std::scoped_lock lock(listenersMutex_);
    listeners_.push_back(std::move(listener));
}

// Works on a copy of the list, so a listener may add another one without a deadlock; the new one
// hears the next delta. Callers must not hold mutex_, or a listener that asks the index something
// would block on it.
void FileIndex::publish(const std::string& key, const Delta& delta) {
    std::vector<Listener> listeners;
    {
        std::scoped_lock lock(listenersMutex_);
        listeners = listeners_;
    }
    for (const auto& listener : listeners) listener(key, delta);
}

// Answers at once from an entry of the same root and scope, even an old one, whose renewal touch()
// starts behind the answer. Otherwise it blocks until the build is done.
FileIndex::Snapshot FileIndex::snapshot(const std::string& key, const std::string& rootReal, bool isRepo) {
    std::shared_future<Snapshot> future;
    {
        std::unique_lock lock(mutex_);
        const auto it = entries_.find(key);
        if (it != entries_.end() && it->second.rootReal == rootReal && it->second.scope == scopeLocked(key)) {
            Snapshot current{it->second.paths, it->second.generation};
            // touch() locks mutex_ itself, and the mutex is not recursive.
            lock.unlock();
            touch(key, rootReal, isRepo);
            return current;
        }
        used_[key] = clock_.read();
        future = rebuildLocked(key, rootReal, isRepo);
    }
    // Waited for outside the lock, since the build needs mutex_ to finish.
    return future.get();
}

// Notes the use and starts a build if one is due, without waiting for it. True means that an entry
// for this root exists and a watcher keeps it current.
bool FileIndex::touch(const std::string& key, const std::string& rootReal, bool isRepo) {
    std::scoped_lock lock(mutex_);
    const ClockReading now = clock_.read();
    used_[key] = now;
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.rootReal != rootReal) {
        rebuildLocked(key, rootReal, isRepo);
        return false;
    }
    const auto watch = watchers_.find(key);
    const bool watched = watch != watchers_.end() && watch->second.rootReal == rootReal;
    const auto staleAfter = watched ? kStaleWatched : kStaleUnwatched;
    // The age is cut to whole seconds, so 59,999 ms count as 59. Only a whole walk sets
    // builtSteady; rescans do not put off the next one.
    if ((now.steadyMillis - it->second.builtSteady) / 1000 >= staleAfter.count()) rebuildLocked(key, rootReal, isRepo);
    return watched;
}

// Unlike touch(), leaves an entry of the same root alone: its last use is not renewed and its age
// is not looked at.
void FileIndex::warm(const std::string& key, const std::string& rootReal, bool isRepo) {
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it != entries_.end() && it->second.rootReal == rootReal) return;
    used_[key] = clock_.read();
    rebuildLocked(key, rootReal, isRepo);
}

std::shared_future<FileIndex::Snapshot> FileIndex::rebuild(const std::string& key, const std::string& rootReal,
                                                           bool isRepo) {
    std::scoped_lock lock(mutex_);
    return rebuildLocked(key, rootReal, isRepo);
}

// Joins a build already running for the key instead of starting a second one. The caller holds
// mutex_.
std::shared_future<FileIndex::Snapshot> FileIndex::rebuildLocked(const std::string& key, const std::string& rootReal,
                                                                 bool isRepo) {
    if (const auto it = building_.find(key); it != building_.end()) {
        // The caller gets the rescan's future, which resolves before the queued walk is done;
        // apply() starts that walk once the rescan is stored.
        if (!it->second.whole) walkAfter_.insert(key);
        return it->second.future;
    }
    // The walk about to start reads the whole tree, which covers both a queued walk and the
    // batches gathered so far.
    walkAfter_.erase(key);
    pending_.erase(key);
    const std::uint64_t token = nextToken_++;
    auto promise = std::make_shared<std::promise<Snapshot>>();
    std::shared_future<Snapshot> future = promise->get_future().share();
    building_[key] = Build{token, future, true};
    // The scope is fixed here, so a later setScope() does not reach into a running walk. The job
    // may begin at once, but it cannot get past mutex_ to store its result before the caller lets
    // go.
    start([this, key, rootReal, isRepo, scope = scopeLocked(key), token, promise](std::stop_token stop) {
        try {
            fullBuild(stop, key, rootReal, isRepo, scope, token, promise);
        } catch (...) {
            // Waiters get an empty, dropped list rather than waiting forever.
            std::scoped_lock lock(mutex_);
            if (const auto it = building_.find(key); it != building_.end() && it->second.token == token)
                building_.erase(it);
            // The failure may have come after the promise was kept. A second set_value then throws
            // future_error, which is dropped because the waiters have their answer.
            try {
                promise->set_value(Snapshot{std::make_shared<Candidates>(), 0});
            } catch (const std::future_error&) {}
        }
    });
    return future;
}

// The order is fixed, because changed() compares the whole vector with the stored one.
std::vector<std::optional<FileStamp>> FileIndex::excludeStamps(const std::string& rootReal) const {
    const GitFolders git = gitFolders(rootReal);
    const UserConfigFolders user = userConfigFolders();
    return {fileStamp(git.commonDir + "/info/exclude"), fileStamp(user.config + "/git/ignore")};
}

// Runs on a worker and holds mutex_ only to store the finished entry. Listeners are told and
// put-aside batches replayed before the promise is kept, so whoever waited in snapshot() wakes
// after the listeners have heard of the new list.
void FileIndex::fullBuild(std::stop_token stop, std::string key, std::string rootReal, bool isRepo, SearchScope scope,
                          std::uint64_t token, std::shared_ptr<std::promise<Snapshot>> promise) {
    const Timestamp started = clock_.now();
    std::vector<std::optional<FileStamp>> excludes;
    // Git walks the whole tree for its answer, about as long as watching and
    // reading the tree takes, so it runs beside the walk (BuildWalk).
    std::future<std::set<std::string>> asked;
    if (isRepo) {
        // Stamped before git is asked: an exclude file edited in between then differs from its
        // stamp and leads to a rebuild, where a later stamp would hide the edit.
        excludes = excludeStamps(rootReal);
        // With gitignored set to true git is not asked at all; changed() applies the same test
        // through useGit.
        if (scope.gitignored != true)
            asked = std::async(std::launch::async, [this, rootReal] { return hooks_.ignoredFolders(rootReal); });
    }
    // The watcher starts before the walk and watches each folder before the
    // walk reads it, so nothing that changes during the walk goes unseen.
    NewWatch watch = startWatcher(key, rootReal, scope);
    const auto walkStart = std::chrono::steady_clock::now();
    std::function<std::set<std::string>()> askGit;
    // A std::future gives up its value once, so askGit is good for a single call. It stays empty
    // when git was not asked.
    if (asked.valid()) askGit = [&] { return asked.get(); };
    BuildWalk::Result walked = BuildWalk::run(rootReal, scope, askGit, watch.watcher.get(), kFileLimit, stop);
    Cost cost;
    cost.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - walkStart).count();
    std::set<std::string> ignored = std::move(walked.ignored);
    keepWatcher(key, rootReal, scope, ignored, std::move(watch), walked.watchLimit, walked.repositories, token);
    std::vector<SearchScopeInfo::SkippedFolder> skipped = std::move(walked.skipped);
    // Counted here because the list is moved away below.
    const std::size_t taken = walked.paths.size();
    cost.files = static_cast<std::int64_t>(taken);
    // A list of exactly kFileLimit paths cannot be told from one cut short there, so it counts as
    // capped.
    cost.capped = taken >= kFileLimit;
    Paths shared = std::make_shared<Candidates>(std::move(walked.paths));
    if (taken >= SearchScopeInfo::kHeaviestFrom)
        cost.heaviest = SearchScopeInfo::heaviestOfFolders(walked.folderFiles, 5);

    Delta delta;
    std::optional<RootWatcher::Batch> replay;
    Snapshot answer{shared, 0};
    {
        std::scoped_lock lock(mutex_);
        const auto it = building_.find(key);
        // Unloaded, replaced by a newer build, or the index is going. Waiters still get the walked
        // list, with generation 0 to show it was never stored, and no listener hears of it.
        if (it == building_.end() || it->second.token != token || stop.stop_requested()) {
            promise->set_value(answer);
            return;
        }
        building_.erase(it);
        const auto old = entries_.find(key);
        const std::int64_t generation = old == entries_.end() ? 1 : old->second.generation + 1;
        Entry entry{.rootReal = rootReal,
                    .isRepo = isRepo,
                    .built = clock_.now(),
                    .builtSteady = clock_.steadyMillis(),
                    .paths = shared,
                    .ignored = std::move(ignored),
                    .ignoredAt = started,
                    .gitignores = std::move(walked.gitignores),
                    .excludes = std::move(excludes),
                    .generation = generation,
                    .scope = scope,
                    .skipped = std::move(skipped),
                    .cost = std::move(cost)};
        entries_[key] = std::move(entry);
        answer.generation = generation;
        delta = Delta{.rootReal = rootReal, .generation = generation, .paths = shared, .full = true};
        // changed() put these aside while the build held the key. They are replayed after the
        // block, when building_ is free again; sooner, they would just be put aside once more.
        if (const auto p = pending_.find(key); p != pending_.end()) {
            replay = std::move(p->second);
            pending_.erase(p);
        }
    }
    publish(key, delta);
    // Locks mutex_ itself, so it must come after the block above. It may start a rescan, which
    // runs as a job of its own.
    if (replay) changed(key, rootReal, *replay);
    promise->set_value(answer);
}

// The watcher's folder test, which learns the folders git ignores once git
// has answered; the watch thread asks it for folders that appear.
struct FileIndex::WatchedFolders {
    std::mutex mutex;
    std::shared_ptr<const FolderFilter> filter;  // guarded by mutex

    // The caller gets its own share of the filter, so the test runs without the mutex and the
    // filter outlives a set() that replaces it.
    std::shared_ptr<const FolderFilter> current() {
        std::scoped_lock lock(mutex);
        return filter;
    }
    void set(std::shared_ptr<const FolderFilter> next) {
        std::scoped_lock lock(mutex);
        filter = std::move(next);
    }
};

// Returns made as false when a watcher for this root and scope is already there, and made as true
// without a watcher when the volume cannot be watched. Otherwise the new watcher is not in
// watchers_ yet; keepWatcher() puts it there after the walk.
FileIndex::NewWatch FileIndex::startWatcher(const std::string& key, const std::string& rootReal,
                                            const SearchScope& scope) {
    {
        std::scoped_lock lock(mutex_);
        const auto it = watchers_.find(key);
        if (it != watchers_.end() && it->second.rootReal == rootReal && it->second.scope == scope) return {};
    }
    // Taken out under the lock but destroyed without it, because the watcher's callback locks
    // mutex_ in changed(). The old watcher is gone before the new one is made.
    std::unique_ptr<RootWatcher> dropped;
    {
        std::scoped_lock lock(mutex_);
        if (auto it = watchers_.find(key); it != watchers_.end()) {
            dropped = std::move(it->second.watcher);
            watchers_.erase(it);
        }
    }
    dropped.reset();
    NewWatch watch;
    watch.made = true;
    if (!hooks_.watchable(rootReal)) return watch;
    // Folders a walk never enters are not watched: skipped by the filter,
    // git's own, or a nested repository's working tree. Until git answers,
    // the test knows the scope and the defaults only; the folders git
    // ignores are let go once it has.
    auto folders = std::make_shared<WatchedFolders>();
    folders->set(std::make_shared<const FolderFilter>(scope, std::set<std::string>(), rootReal));
    RootWatcher::Watches watches = [folders, rootReal](const std::string& relative) {
        // Only the last name matters: "lib/.git" is tested as ".git", and a name without a slash
        // as it stands.
        const auto slash = relative.rfind('/');
        if (isDotGit(slash == std::string::npos ? relative : relative.substr(slash + 1))) return false;
        // Any entry called .git marks a nested repository, be it a folder or a file.
        if (::access((rootReal + "/" + relative + "/.git").c_str(), F_OK) == 0) return false;
        return folders->current()->decideForPath(relative).kind != FolderFilter::Kind::Skip;
    };
    // The index owns the watcher, so a strong pointer in the callback would form a cycle and
    // neither would ever be freed.
    std::weak_ptr<FileIndex> weak = weak_from_this();
    const auto make = hooks_.makeWatcher
                          ? hooks_.makeWatcher
                          : [](const std::filesystem::path& root, std::chrono::milliseconds latency,
                               RootWatcher::OnChange onChange, RootWatcher::Options options) {
                                return RootWatcher::create(root, latency, std::move(onChange), std::move(options));
                            };
    // The root alone: the walk watches each folder below before it reads it.
    watch.watcher = make(
        rootReal, hooks_.latency,
        [weak, key, rootReal](const RootWatcher::Batch& batch) {
            if (const auto self = weak.lock()) self->changed(key, rootReal, batch);
        },
        RootWatcher::Options{.watches = std::move(watches), .limitReached = &watch.limitReached, .tree = false});
    watch.folders = std::move(folders);
    return watch;
}

// Decides, once the walk is over, what becomes of the watcher from startWatcher(): given up if a
// limit was met, otherwise narrowed to the folders the walk cares for and stored in watchers_.
void FileIndex::keepWatcher(const std::string& key, const std::string& rootReal, const SearchScope& scope,
                            const std::set<std::string>& ignored, NewWatch watch, bool limitReached,
                            const std::vector<std::string>& repositories, std::uint64_t token) {
    if (!watch.made) return;  // the watcher already there stays
    if (limitReached) {
        // Part of the tree went unwatched: the root falls back to the
        // staleness rule until its next build tries again.
        watch.watcher.reset();
        watch.limitReached = true;
    }
    if (watch.watcher) {
        // Lets go of git's folders, and of nested repositories the walk met.
        watch.folders->set(std::make_shared<const FolderFilter>(scope, ignored, rootReal));
        // Only they can have left the test: asking every watched folder
        // again cost a third of a plain folder's first walk.
        std::vector<std::string> changed(ignored.begin(), ignored.end());
        changed.insert(changed.end(), repositories.begin(), repositories.end());
        // Called after the new filter is set, so the folder test already refuses git's folders
        // when it is asked again. mutex_ is not held yet.
        watch.watcher->refilter(changed);
    }
    std::scoped_lock lock(mutex_);
    if (!watch.watcher) {
        // Only a limit is recorded for usage(); a volume that cannot be watched is not.
        if (watch.limitReached) watchLimited_.insert(key);
        return;
    }
    const auto build = building_.find(key);
    // The new watcher goes with the parameter that owns it, which outlives the local lock, so it
    // is destroyed with mutex_ free.
    if (build == building_.end() || build->second.token != token) return;  // unloaded meanwhile
    watchLimited_.erase(key);
    watchers_[key] = Watch{rootReal, scope, std::move(watch.watcher)};
}

// Turns a batch into a rescan of the folders it names. Changed ignore rules call for a whole walk
// instead, since they can hide or reveal files that no batch mentions. Both the watcher and the
// replay after a build come in here.
void FileIndex::changed(const std::string& key, const std::string& rootReal, const RootWatcher::Batch& batch) {
    // Declared before the lock and so destroyed after it is released.
    std::unique_ptr<RootWatcher> dropped;
    std::scoped_lock lock(mutex_);
    if (batch.limitReached) {
        // Part of the tree went unwatched: the root falls back to the
        // staleness rule until its next build tries again.
        if (auto it = watchers_.find(key); it != watchers_.end()) {
            dropped = std::move(it->second.watcher);
            watchers_.erase(it);
        }
        watchLimited_.insert(key);
    }
    const auto it = entries_.find(key);
    // A batch is kept only while a build holds the key. With no build, one for an absent entry or
    // another root has nothing to update and is dropped.
    if (it == entries_.end() || it->second.rootReal != rootReal || building_.contains(key)) {
        if (building_.contains(key)) mergeBatch(pending_[key], batch);
        return;
    }
    Entry& entry = it->second;
    const bool excludesChanged = entry.isRepo && excludeStamps(rootReal) != entry.excludes;
    // Made from the entry as it is now and shared with the job, which runs on after this call has
    // returned.
    auto filter = std::make_shared<FolderFilter>(entry.scope, entry.ignored, rootReal);
    std::set<std::string> dirs;
    std::set<std::string> recursive;
    // Nothing inside a git folder is ever indexed, whatever a batch names.
    auto wanted = [&](const std::string& dir) {
        // The root, named by the empty string, is taken without a test, while ".git/refs" is
        // refused before the filter is asked.
        return dir.empty() || (!hasGitComponent(dir) && filter->decideForPath(dir).kind != FolderFilter::Kind::Skip);
    };
    for (const auto& dir : batch.dirs)
        if (wanted(dir)) dirs.insert(dir);
    for (const auto& dir : batch.recursive)
        if (wanted(dir)) recursive.insert(dir);
    if (dirs.empty() && recursive.empty() && !batch.rescan && !excludesChanged) return;
    // A rescan of a vanished root would report its files as removed. The entry is left for sweep()
    // to deal with.
    if (!isExistingFolder(rootReal)) return;
    // The root goes in as a recursive folder, which widens the rescan to the whole tree.
    if (batch.rescan) recursive.insert("");

    if (entry.isRepo) {
        // Rules are checked only in the folders this batch names, and the search ends at the first
        // change found.
        std::set<std::string> folders(dirs.begin(), dirs.end());
        folders.insert(recursive.begin(), recursive.end());
        bool change = excludesChanged;
        for (auto f = folders.begin(); !change && f != folders.end(); ++f)
            change = rulesChanged(rootReal, *f, entry.ignoredAt, entry.gitignores);
        if (change) {
            // Keeps rebuilds for changed rules apart. Were the gap 60 s, an entry walked 45 s ago
            // would give 60,000 - 45,000 = 15,000 ms to wait, and one walked 70 s ago -10,000,
            // which means at once.
            const std::int64_t wait = kRulesRebuildGap.count() * 1000 - (clock_.steadyMillis() - entry.builtSteady);
            if (wait <= 0) {
                rebuildLocked(key, rootReal, entry.isRepo);
                return;
            }
            // The insert succeeds only for the first request, so a burst of edits sets one timer
            // per key. The batch still goes on to the rescan below, under the rules known so far.
            if (rechecking_.insert(key).second) {
                std::weak_ptr<FileIndex> weak = weak_from_this();
                DelayedTasks::shared().after(std::chrono::milliseconds(wait), [weak, key, rootReal] {
                    if (const auto self = weak.lock()) self->recheck(key, rootReal);
                });
            }
        }
    }
    // Reached when the exclude files alone changed and the rebuild is waiting on its timer.
    if (dirs.empty() && recursive.empty()) return;

    // The job compares against its own copy of the paths, since it runs without the lock and add()
    // may replace the list meanwhile.
    std::vector<std::string> old;
    old.reserve(entry.paths->size());
    for (const auto& candidate : *entry.paths) old.push_back(candidate.path);
    const bool useGit = entry.isRepo && entry.scope.gitignored != true;
    const std::uint64_t token = nextToken_++;
    auto promise = std::make_shared<std::promise<Snapshot>>();
    // From here on, further batches collect in pending_ until apply() removes this record.
    building_[key] = Build{token, promise->get_future().share(), false};
    start([this, key, rootReal, old = std::move(old), dirs = std::move(dirs), recursive = std::move(recursive), filter,
           useGit, token, promise](std::stop_token stop) mutable {
        incremental(stop, key, rootReal, std::move(old), std::move(dirs), std::move(recursive), filter, useGit, token,
                    promise);
    });
}

// The worker's half of changed(): rescans without holding mutex_ and leaves the merging to
// apply().
void FileIndex::incremental(std::stop_token stop, std::string key, std::string rootReal, std::vector<std::string> old,
                            std::set<std::string> dirs, std::set<std::string> recursive,
                            std::shared_ptr<FolderFilter> filter, bool useGit, std::uint64_t token,
                            std::shared_ptr<std::promise<Snapshot>> promise) {
    std::function<std::set<std::string>(const std::vector<std::string>&)> check;
    if (useGit)
        check = [this, &rootReal](const std::vector<std::string>& folders) {
            return hooks_.checkIgnored(folders, rootReal);
        };
    const Update update = FileIndexWalk::rescanFolders(rootReal, old, dirs, recursive, *filter, kFileLimit, check);
    // The token fires only when the index is being destroyed, so building_ needs no tidying;
    // waiters get an empty list with generation 0.
    if (stop.stop_requested()) {
        promise->set_value(Snapshot{std::make_shared<Candidates>(), 0});
        return;
    }
    // apply() has told the listeners by the time the promise is kept, the same order as in
    // fullBuild().
    promise->set_value(apply(key, token, rootReal, update));
}

// Merges a rescan into the entry under the lock, then publishes and replays without it. If the key
// was unloaded or given to another build meanwhile, nothing is stored and the answer is an empty
// list with generation 0.
FileIndex::Snapshot FileIndex::apply(const std::string& key, std::uint64_t token, const std::string& rootReal,
                                     const Update& update) {
    Delta delta;
    bool publishIt = false;
    std::optional<RootWatcher::Batch> replay;
    Snapshot answer;
    {
        std::scoped_lock lock(mutex_);
        const auto build = building_.find(key);
        const auto it = entries_.find(key);
        if (build == building_.end() || build->second.token != token || it == entries_.end())
            return Snapshot{std::make_shared<Candidates>(), 0};
        building_.erase(build);
        Entry& entry = it->second;
        if (!update.removed.empty() || !update.added.empty()) {
            const std::set<std::string> removed(update.removed.begin(), update.removed.end());
            // The rest keeps its order and new paths go to the end: a, b, c with b removed and d
            // added becomes a, c, d. The old list stays untouched for its readers.
            auto next = std::make_shared<Candidates>();
            next->reserve(entry.paths->size() + update.added.size());
            for (const auto& candidate : *entry.paths)
                if (!removed.contains(candidate.path)) next->push_back(candidate);
            for (const auto& path : update.added) next->emplace_back(path);
            entry.paths = std::move(next);
            for (const auto& path : update.removed) entry.gitignores.erase(path);
            for (const auto& path : gitignoresOf(update.added)) entry.gitignores.insert(path);
        }
        // This set only grows here. A folder that git no longer ignores leaves it with the next
        // whole walk.
        entry.ignored.insert(update.ignored.begin(), update.ignored.end());
        ++entry.generation;
        answer = Snapshot{entry.paths, entry.generation};
        // A rescan that finds nothing touched or removed raises the generation without a word to
        // the listeners.
        if (!update.touched.empty() || !update.removed.empty()) {
            publishIt = true;
            delta = Delta{.rootReal = rootReal,
                          .generation = entry.generation,
                          .paths = entry.paths,
                          .touched = update.touched,
                          .removed = update.removed,
                          .full = false};
        }
        // A queued walk wins over waiting batches, which rebuildLocked() clears because the walk
        // covers them. building_ must be free by now, or the walk would be queued again instead of
        // started.
        if (walkAfter_.erase(key) > 0) {
            rebuildLocked(key, rootReal, entry.isRepo);
        } else if (const auto p = pending_.find(key); p != pending_.end()) {
            replay = std::move(p->second);
            pending_.erase(p);
        }
    }
    if (publishIt) publish(key, delta);
    if (replay) changed(key, rootReal, *replay);
    return answer;
}

// The end of the delay set in changed(). The mark is taken off first, even if the entry is gone,
// so that a later rule change can set a timer again. The rules are not compared a second time; the
// walk simply runs.
void FileIndex::recheck(const std::string& key, const std::string& rootReal) {
    std::scoped_lock lock(mutex_);
    rechecking_.erase(key);
    const auto it = entries_.find(key);
    if (it != entries_.end() && it->second.rootReal == rootReal) rebuildLocked(key, rootReal, it->second.isRepo);
}

// Lists one new path without waiting for a watcher batch. The folder checks touch the disk and so
// run without the lock, on copies of what they need.
void FileIndex::add(const std::string& key, const std::string& path) {
    std::string rootReal;
    SearchScope scope;
    std::set<std::string> ignored;
    {
        std::scoped_lock lock(mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end()) return;
        for (const auto& candidate : *it->second.paths)
            if (candidate.path == path) return;
        rootReal = it->second.rootReal;
        scope = it->second.scope;
        ignored = it->second.ignored;
    }
    // Only where a walk would have listed it: not in a folder the filter
    // skips or passes through, and not in a nested repository.
    const FolderFilter filter(scope, ignored, rootReal);
    const auto slash = path.rfind('/');
    // A file directly in the root has no folder to check.
    if (slash != std::string::npos) {
        const std::string folder = path.substr(0, slash);
        if (filter.decideForPath(folder).kind != FolderFilter::Kind::Walk) return;
        // Tests each folder on the way down: for "a/b/c" the cuts are 1, 3 and npos, which test
        // "a", "a/b" and the whole path, after which the loop ends.
        for (std::size_t cut = folder.find('/');; cut = folder.find('/', cut + 1)) {
            if (::access((rootReal + "/" + folder.substr(0, cut) + "/.git").c_str(), F_OK) == 0) return;
            if (cut == std::string::npos) break;
        }
    }
    // While the lock was free the entry may have been unloaded, rebuilt for another root, or given
    // this very path, so all of that is looked at again.
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.rootReal != rootReal) return;
    for (const auto& candidate : *it->second.paths)
        if (candidate.path == path) return;
    auto next = std::make_shared<Candidates>(*it->second.paths);
    next->emplace_back(path);
    it->second.paths = std::move(next);
    if (path == ".gitignore" || path.ends_with("/.gitignore")) it->second.gitignores.insert(path);
}

std::set<std::string> FileIndex::markOpen(const std::set<std::string>& baseRoots, Timestamp at) {
    // Taken before the marks are renewed, so the result names the roots that were not open until
    // now; one whose window has run out counts as new again. openRoots() locks mutex_ itself and
    // must come before the lock here.
    const std::set<std::string> before = openRoots(at);
    const std::int64_t steady = clock_.steadyMillisAt(at);
    std::scoped_lock lock(mutex_);
    std::set<std::string> fresh;
    for (const auto& id : baseRoots) {
        openOwners_[id] = steady;
        if (!before.contains(id)) fresh.insert(id);
    }
    return fresh;
}

std::set<std::string> FileIndex::openRoots(Timestamp at) const {
    // Ages are measured on the steady side of the clock, as the marks are. A mark exactly
    // kOpenWindow old is no longer open.
    const std::int64_t steady = clock_.steadyMillisAt(at);
    std::scoped_lock lock(mutex_);
    std::set<std::string> open;
    for (const auto& [id, marked] : openOwners_)
        if (steady - marked < std::chrono::milliseconds(kOpenWindow).count()) open.insert(id);
    return open;
}

// Unloads entries whose root folder is gone, and idle ones whose base root is not open. The keys
// returned are only those of the first kind.
std::vector<std::string> FileIndex::sweep(Timestamp at, std::optional<std::int64_t> limitSeconds) {
    const std::set<std::string> open = openRoots(at);
    std::vector<std::string> gone;
    bool unloaded = false;
    {
        // Both lists are declared before the lock, so watchers end and paths are freed after
        // mutex_ is released.
        std::vector<std::unique_ptr<RootWatcher>> stopped;
        std::vector<std::shared_ptr<const Candidates>> dropped;  // freed once the lock is released
        std::scoped_lock lock(mutex_);
        unloaded = sweepLocked(at, limitSeconds, open, gone, stopped, dropped);
        // The exchange stands first so that it runs even when this sweep unloaded something;
        // otherwise the debt left by unload() would stay for the next sweep as well.
        unloaded = std::exchange(handBackOwed_, false) || unloaded;
    }
    // The allocator keeps the pages of a freed index of many small blocks;
    // an index unloaded as idle, or whose root was removed, must not stay
    // resident.
    if (unloaded) {
        if (hooks_.handBackMemory) hooks_.handBackMemory();
        else ::malloc_trim(0);
    }
    return gone;
}

bool FileIndex::sweepLocked(Timestamp at, std::optional<std::int64_t> limitSeconds, const std::set<std::string>& open,
                            std::vector<std::string>& gone, std::vector<std::unique_ptr<RootWatcher>>& stopped,
                            std::vector<std::shared_ptr<const Candidates>>& dropped) {
    bool unloaded = false;
    const std::int64_t steady = clock_.steadyMillisAt(at);
    // A limit passed in wins over the stored one. With neither, only entries whose root is gone
    // are unloaded.
    const std::optional<std::int64_t> limit = limitSeconds ? limitSeconds : closedIdleSeconds_;
    std::erase_if(openOwners_, [&](const auto& item) { return !open.contains(item.first); });
    // The keys are copied because unloadLocked() erases from entries_ during the loop.
    std::vector<std::string> keys;
    for (const auto& [key, entry] : entries_) keys.push_back(key);
    for (const auto& key : keys) {
        // A key under build is left for a later sweep, since unloading it would disown the build.
        if (building_.contains(key)) continue;
        const Entry& entry = entries_.at(key);
        if (isExistingFolder(entry.rootReal)) {
            if (open.contains(std::string(baseRootId(key)))) continue;
            if (!limit) continue;
            const auto used = used_.find(key);
            // With a limit of 600, an entry last used 600,000 ms ago is already idle, and one with
            // no recorded use counts as idle too.
            const bool idle = used == used_.end() || steady - used->second.steadyMillis >= *limit * 1000;
            if (!idle) continue;
        } else {
            gone.push_back(key);
        }
        // The watcher and the paths are moved out first, because unloadLocked() would destroy them
        // with the lock held.
        if (auto w = watchers_.find(key); w != watchers_.end()) stopped.push_back(std::move(w->second.watcher));
        dropped.push_back(std::move(entries_.at(key).paths));
        // The reference entry is no longer valid after this.
        unloadLocked(key);
        unloaded = true;
    }
    return unloaded;
}

// Forgets what is kept by key; scopes_ and openOwners_ go by base root and stay. A running build
// finds its record gone and drops its result. A mark in rechecking_ stays until its timer runs.
void FileIndex::unloadLocked(const std::string& key) {
    entries_.erase(key);
    building_.erase(key);
    walkAfter_.erase(key);
    watchers_.erase(key);
    pending_.erase(key);
    used_.erase(key);
    watchLimited_.erase(key);
}

void FileIndex::unload(const std::string& key) {
    std::unique_ptr<RootWatcher> stopped;
    std::scoped_lock lock(mutex_);
    if (auto w = watchers_.find(key); w != watchers_.end()) stopped = std::move(w->second.watcher);
    // The memory is not handed back here; the next sweep() does it, for any number of unloads at
    // once.
    if (entries_.contains(key)) handBackOwed_ = true;
    unloadLocked(key);
}

std::map<std::string, FileIndex::Usage> FileIndex::usage() const {
    std::scoped_lock lock(mutex_);
    std::map<std::string, Usage> out;
    for (const auto& [key, entry] : entries_) {
        Usage usage;
        usage.files = static_cast<std::int64_t>(entry.paths->size());
        usage.bytes = estimatedBytes(*entry.paths, entry.ignored, entry.gitignores.size());
        const auto watch = watchers_.find(key);
        usage.watched = watch != watchers_.end() && watch->second.rootReal == entry.rootReal;
        usage.watchLimit = watchLimited_.contains(key);
        if (const auto used = used_.find(key); used != used_.end()) usage.lastUsed = used->second.wall;
        out[key] = usage;
    }
    return out;
}

// Works from sizes alone and measures nothing. A single path of 20 characters, with nothing
// ignored, comes to 96 for the list, 64 for the text and 2 * 64 more, 288 in all.
std::int64_t FileIndex::estimatedBytes(const Candidates& paths, const std::set<std::string>& ignored,
                                       std::size_t gitignores) {
    // Rounds up to a multiple of 16: 33 becomes 48, and 48 stays.
    auto round16 = [](std::int64_t n) { return (n + 15) / 16 * 16; };
    std::int64_t bytes = round16(32 + 56 * static_cast<std::int64_t>(paths.size()));
    for (const auto& candidate : paths) {
        const auto n = static_cast<std::int64_t>(candidate.path.size());
        if (n >= 16) bytes += round16(32 + n);
        if (n > 0) bytes += 2 * round16(32 + n);
    }
    // Doubles c until k fills at most three quarters of it: k = 3 stops at 4, while k = 4 goes on
    // to 8 and gives 128 + 1 + 64 = 193, rounded to 208.
    auto table = [&](std::size_t k) {
        std::int64_t c = 2;
        while (3 * c < 4 * static_cast<std::int64_t>(k)) c *= 2;
        return round16(16 * c + c / 8 + 64);
    };
    if (!ignored.empty()) {
        bytes += table(ignored.size());
        for (const auto& path : ignored)
            if (path.size() >= 16) bytes += round16(32 + static_cast<std::int64_t>(path.size()));
    }
    // Only the number of these paths is passed in, so their texts are not counted.
    if (gitignores > 0) bytes += table(gitignores);
    return bytes;
}

}  // namespace tolvan
