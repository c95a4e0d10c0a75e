#include "TolvanDaemon/files/BuildWalk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "TolvanCore/io/UsableProcessors.h"
#include "TolvanDaemon/files/FileIndexWalk.h"
#include "TolvanDaemon/files/FolderFilter.h"
#include "TolvanDaemon/fs/RootWatcher.h"

namespace tolvan {
namespace {

using Decision = FolderFilter::Decision;
using Kind = FolderFilter::Kind;

// One folder as the listing threads left it for the walk.
struct ListedFolder {
    bool readable = false;
    bool holdsGit = false;
    bool hasGitignore = false;  // among its files
    std::vector<std::string> folders;
    bool prepared = false;  // `candidates` holds the files
    FileIndex::Candidates candidates;
    std::vector<std::string> files;  // when not prepared
};

struct PendingFolder {
    std::string path;
    Decision decision;  // the early filter's
};

bool isGitignorePath(std::string_view path) { return path == ".gitignore" || path.ends_with("/.gitignore"); }

// Watches (when it may) and lists one folder; prepares its files when the
// early filter walks it, and names the subfolders the early filter enters.
ListedFolder listWatched(const std::string& rootReal, const std::string& folder, RootWatcher* watcher,
                         std::atomic<bool>& watchLimit) {
    if (watcher != nullptr && !folder.empty() && !watchLimit.load(std::memory_order_relaxed) &&
        !watcher->watchFolder(folder))
        watchLimit = true;
    ListedFolder out;
    auto listing = FileIndexWalk::listFolder(rootReal, folder);
    if (!listing) return out;
    out.readable = true;
    out.holdsGit = listing->holdsGit;
    out.files = std::move(listing->files);
    out.folders = std::move(listing->folders);
    for (const auto& file : out.files) out.hasGitignore = out.hasGitignore || isGitignorePath(file);
    return out;
}

void prepare(ListedFolder& folder) {
    if (folder.prepared) return;
    folder.candidates.reserve(folder.files.size());
    for (auto& path : folder.files) folder.candidates.emplace_back(std::move(path));
    folder.files.clear();
    folder.prepared = true;
}

// The listing threads' shared state: a stack of folders to list, taken
// most recent first so the threads move roughly in walk order, and the
// listings they made.
class ListingPass {
public:
    ListingPass(const std::string& rootReal, const FolderFilter& early, RootWatcher* watcher, std::size_t limit)
        : rootReal_(rootReal), early_(early), watcher_(watcher), limit_(limit) {
        stack_.push_back({std::string(), Decision{}});
    }

    // Lists folders until none are left, the limit is reached or the walk
    // is stopped.
    void work(const std::stop_token& stop) {
        for (;;) {
            PendingFolder item;
            std::shared_ptr<const FolderFilter> final;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                work_.wait(lock, stop, [&] { return !stack_.empty() || active_ == 0 || ended_; });
                --idle_;
                if (stop.stop_requested() || ended_ || stack_.empty() || prepared_ >= limit_) return;
                item = std::move(stack_.back());
                stack_.pop_back();
                // The walk lists it itself when it needed it first.
                if (claimed_.erase(item.path) != 0) continue;
                listing_.insert(item.path);
                ++active_;
                final = final_;
            }
            // Once git has answered, its folders are left alone.
            const bool wanted = !final || item.path.empty() || final->decideForPath(item.path).kind != Kind::Skip;
            ListedFolder listed;
            std::vector<PendingFolder> below;
            if (wanted) {
                listed = listWatched(rootReal_, item.path, watcher_, watchLimit_);
                const bool entered = listed.readable && (item.path.empty() || !listed.holdsGit);
                if (entered && item.decision.kind == Kind::Walk) prepare(listed);
                if (entered)
                    for (auto it = listed.folders.rbegin(); it != listed.folders.rend(); ++it) {
                        Decision child = early_.decide(*it, item.decision);
                        if (child.kind != Kind::Skip) below.push_back({*it, std::move(child)});
                    }
            }
            int wakeListers = 0;
            bool wakeWalk = false;
            {
                std::scoped_lock lock(mutex_);
                for (auto& next : below) stack_.push_back(std::move(next));
                prepared_ += listed.candidates.size();
                listing_.erase(item.path);
                if (listed.holdsGit && !item.path.empty()) repositories_.push_back(item.path);
                if (wanted) listings_.emplace(std::move(item.path), std::move(listed));
                --active_;
                const bool over = (active_ == 0 && stack_.empty()) || prepared_ >= limit_;
                // A lister is woken for each new folder while some sleep,
                // all of them only for the end of the work; the walk only
                // when it waits on a folder or for the end. Waking every
                // thread after each folder had them queue for the lock.
                wakeListers = over ? idle_ : std::min<int>(idle_, static_cast<int>(below.size()));
                wakeWalk = over || takers_ > 0;
            }
            if (wakeListers >= idle_ && wakeListers > 0) work_.notify_all();
            else
                for (int k = 0; k < wakeListers; ++k) work_.notify_one();
            if (wakeWalk) settled_.notify_all();
        }
    }

    // Waits until every folder the threads would list is listed, or the
    // limit or a stop ended their listing.
    void waitListed(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        settled_.wait(lock, stop, [&] { return (stack_.empty() && active_ == 0) || prepared_ >= limit_ || ended_; });
    }

    void setFinal(std::shared_ptr<const FolderFilter> final) {
        {
            std::scoped_lock lock(mutex_);
            final_ = std::move(final);
        }
    }

    void end() {
        {
            std::scoped_lock lock(mutex_);
            ended_ = true;
        }
        work_.notify_all();
        settled_.notify_all();
    }

    // The listing of `folder`: the one a thread made or is making, else one
    // made now (and the threads leave the folder alone).
    ListedFolder take(const std::string& folder) {
        {
            std::unique_lock lock(mutex_);
            ++takers_;
            settled_.wait(lock, [&] { return !listing_.contains(folder); });
            --takers_;
            if (auto it = listings_.find(folder); it != listings_.end()) {
                ListedFolder listed = std::move(it->second);
                listings_.erase(it);
                return listed;
            }
            if (std::any_of(stack_.begin(), stack_.end(), [&](const PendingFolder& p) { return p.path == folder; }))
                claimed_.insert(folder);
        }
        ListedFolder listed = listWatched(rootReal_, folder, watcher_, watchLimit_);
        if (listed.holdsGit && !folder.empty()) {
            std::scoped_lock lock(mutex_);
            repositories_.push_back(folder);
        }
        return listed;
    }

    bool watchLimit() const { return watchLimit_.load(); }
    // Once the listers have ended.
    std::vector<std::string> repositories() {
        std::scoped_lock lock(mutex_);
        return std::move(repositories_);
    }

private:
    const std::string& rootReal_;
    const FolderFilter& early_;
    RootWatcher* const watcher_;
    const std::size_t limit_;
    std::atomic<bool> watchLimit_ = false;

    std::mutex mutex_;
    std::condition_variable_any work_;     // for the listers
    std::condition_variable_any settled_;  // for the walk
    // guarded by mutex_
    std::vector<PendingFolder> stack_;
    std::unordered_map<std::string, ListedFolder> listings_;
    std::unordered_set<std::string> listing_;  // taken by a thread, not yet listed
    std::unordered_set<std::string> claimed_;  // on the stack, listed by the walk itself
    std::vector<std::string> repositories_;
    std::shared_ptr<const FolderFilter> final_;
    std::size_t prepared_ = 0;
    int active_ = 0;
    int takers_ = 0;  // walks waiting in take()
    int idle_ = 0;    // listers waiting for work
    bool ended_ = false;
};

}  // namespace

BuildWalk::Result BuildWalk::run(const std::string& rootReal, const SearchScope& scope,
                                 const std::function<std::set<std::string>()>& ignored, RootWatcher* watcher,
                                 std::size_t limit, std::stop_token stop, unsigned threads) {
    const FolderFilter early(scope, {}, rootReal);
    ListingPass pass(rootReal, early, watcher, limit);
    Result result;
    // With git asked, the calling thread waits on git while the listing
    // threads work; without it, the calling thread's processor lists too.
    const bool askingGit = static_cast<bool>(ignored);
    const unsigned usable = askingGit ? usableProcessors() - 1 : usableProcessors();
    const unsigned count = std::max(threads != 0 ? threads : usable, 1u);
    std::vector<std::jthread> listers;
    for (unsigned k = 0; k < count; ++k) listers.emplace_back([&pass, stop] { pass.work(stop); });
    // Whatever way this ends, the threads end before the pass goes.
    struct EndPass {
        ListingPass& pass;
        std::vector<std::jthread>& listers;
        ~EndPass() {
            pass.end();
            listers.clear();
        }
    } endPass{pass, listers};
    if (askingGit) result.ignored = ignored();
    // The walk needs each folder in its order, the order the threads take
    // them in as well: walking beside them, it waits on the very folder a
    // thread is listing and adds nothing. Without git to wait for, it walks
    // once they have listed everything, over the listings in memory.
    else pass.waitListed(stop);
    const auto final = result.ignored.empty() ? std::make_shared<const FolderFilter>(early)
                                              : std::make_shared<const FolderFilter>(scope, result.ignored, rootReal);
    pass.setFinal(final);

    // The depth-first walk of FileIndexWalk::walk, over the listings as the
    // threads make them.
    std::vector<FileIndex::Candidates> parts;  // each folder's, joined once their count is known
    std::size_t taken = 0;
    std::vector<std::pair<std::string, Decision>> stack{{std::string(), Decision{}}};
    while (!stack.empty() && !stop.stop_requested()) {
        auto [folder, decision] = std::move(stack.back());
        stack.pop_back();
        ListedFolder listed = pass.take(folder);
        if (!listed.readable) continue;
        // A nested repository, or a git directory itself, is never indexed.
        if (!folder.empty() && listed.holdsGit) continue;
        if (decision.kind == Kind::Walk) {
            prepare(listed);
            auto& files = listed.candidates;
            if (!files.empty()) {
                if (taken >= limit) break;
                // At the limit the walk stops in the middle of the folder.
                const std::size_t room = limit - taken;
                if (files.size() > room) files.resize(room);
                if (!folder.empty()) result.folderFiles.push_back({folder, static_cast<std::int64_t>(files.size())});
                if (listed.hasGitignore)
                    for (const auto& file : files)
                        if (isGitignorePath(file.path)) result.gitignores.insert(file.path);
                taken += files.size();
                parts.push_back(std::move(files));
                if (taken >= limit) break;
            }
        }
        for (auto it = listed.folders.rbegin(); it != listed.folders.rend(); ++it) {
            Decision child = final->decide(*it, decision);
            if (child.kind == Kind::Skip) {
                if (result.skipped.size() < SearchScopeInfo::kSkippedLimit) result.skipped.push_back({*it, child.skip});
            } else {
                stack.emplace_back(std::move(*it), std::move(child));
            }
        }
    }
    result.paths.reserve(taken);
    for (auto& part : parts)
        result.paths.insert(result.paths.end(), std::make_move_iterator(part.begin()),
                            std::make_move_iterator(part.end()));
    result.watchLimit = pass.watchLimit();
    // The listers end first: one may still be reading a folder the walk
    // did not need.
    pass.end();
    listers.clear();
    result.repositories = pass.repositories();
    return result;
}

}  // namespace tolvan
