/*
 * Takes git's worktree list and fills in what each checkout is about: its database, agent mark and
 * signal, the branch it grew from, and for agent worktrees the last change and changed lines.
 * worktrees() drives it all, and baseOf() runs before fillAgentWork() because the line counts are
 * taken against the base. A failed git read in those two leaves fields empty instead of failing
 * the listing. mutex_ guards the caches and the pruning counter and is released while git runs.
 * Each listing ends by forgetting worktrees that vanished, partly on a detached thread that the
 * destructor waits for.
 */
#include "TolvanDaemon/git/insight/WorktreeInsight.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <thread>

#include "TolvanCore/db/ConnectionMatch.h"
#include "TolvanCore/gitparsers/GitWorktreeBase.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/workspace/AgentWorktreeGlobs.h"
#include "TolvanDaemon/base/AgentSignals.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/DetachedThread.h"
#include "TolvanDaemon/git/insight/WorktreeLineCount.h"

namespace tolvan {
namespace {

// In bytes, 4 MiB: the limit given to git's output when a branch's reflog is read.
constexpr std::int64_t kReflogCap = 4ll << 20;

// The ref check of the Git service: a name that git could read as an
// option or as a range is refused.
bool passesRefCheck(std::string_view name) {
    // Refuses "-x" and "a..b". The base name is later joined into "<base>..HEAD", where a second
    // ".." would change the range.
    return !name.starts_with('-') && name.find("..") == std::string_view::npos;
}

std::string trimmed(std::string_view text) { return std::string(trimWhitespaceAndLineEnds(text)); }

// The whole text must be a number: "12" and "+12" give 12, while "12 x", an empty text or a value
// beyond 64 bits gives none.
std::optional<std::int64_t> parseCount(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A path cannot contain a NUL, so it separates the two parts without doubt. forgetCaches relies on
// it to erase by prefix: dropping "/w/app" leaves "/w/app2" alone.
std::string headDateKey(const std::string& path, const std::string& head) { return path + '\0' + head; }

// For a link this is the link's own time, not its target's. A deleted file gives none.
std::optional<std::int64_t> modifiedNanos(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::optional<std::string> realPathOrNone(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
    return std::string(buffer);
}

}  // namespace

// What one listing computes once and shares between its worktrees.
struct WorktreeInsight::ListingState {
    std::string repo;
    // None until the first baseOf that needs it; an empty set after a failed read, so the other
    // worktrees of this listing do not ask git again.
    std::optional<GitWorktreeBase::Branches> localBranches;
};

WorktreeInsight::WorktreeInsight(Git& git, Projects projects, Connections connections, AgentSignals& signals,
                                 std::shared_ptr<WorktreeEnv> env)
    : git_(git),
      projects_(std::move(projects)),
      connections_(std::move(connections)),
      signals_(signals),
      env_(std::move(env)) {}

// The pruning thread calls back into this object when it ends, so the members must outlive it.
WorktreeInsight::~WorktreeInsight() { waitForPruning(); }

void WorktreeInsight::waitForPruning() {
    std::unique_lock lock(mutex_);
    pruned_.wait(lock, [&] { return pruning_ == 0; });
}

std::vector<GitWorktree> WorktreeInsight::worktrees(const std::string& repo) {
    std::vector<GitWorktree> list = git_.worktrees(repo);
    if (list.empty()) return list;
    // A copy, because the loop below changes the list's entries. The first entry is treated as the
    // main worktree throughout.
    const GitWorktree main = list.front();

    std::vector<std::string> patterns;
    try {
        std::vector<Project> projects = projects_ ? projects_() : std::vector<Project>{};
        // Patterns are gathered by project name, so their order does not follow the order the
        // reader returns; projects whose names compare equal keep that order.
        std::stable_sort(projects.begin(), projects.end(), [](const Project& a, const Project& b) {
            return localizedStandardCompare(a.name, b.name) < 0;
        });
        for (const Project& p : projects) {
            if (std::find(p.repos.begin(), p.repos.end(), main.repo) == p.repos.end()) continue;
            if (p.agentWorktrees) patterns.insert(patterns.end(), p.agentWorktrees->begin(), p.agentWorktrees->end());
        }
    } catch (...) {
        patterns.clear();
    }
    std::vector<DBConnection> saved;
    try {
        if (connections_) saved = connections_();
    } catch (...) {
        saved.clear();
    }

    const std::string home = homeFolder();
    const std::string mainReal = canonicalPath(main.path);
    ListingState listing{main.repo, std::nullopt};
    std::set<std::string> realPaths;
    for (std::size_t i = 0; i < list.size(); ++i) {
        GitWorktree& wt = list[i];
        const bool isMain = i == 0;
        const std::string real = canonicalPath(wt.path);
        // Recorded before the missing check, so a worktree whose folder is gone still counts as
        // listed when the signals are pruned.
        realPaths.insert(real);
        if (wt.missing) continue;  // its folder is gone: nothing there to read

        // Patterns can add the agent mark but not remove one that git_ already set, and the main
        // worktree is not matched against them.
        if (!isMain && !wt.isAgent && !patterns.empty()) {
            // Tried with the listed paths and again with the resolved ones, so a pattern written
            // either way matches when a link lies on the path.
            wt.isAgent = AgentWorktreeGlobs::matches(wt.path, patterns, main.path, home) ||
                         AgentWorktreeGlobs::matches(real, patterns, mainReal, home);
        }
        wt.db = env_->database(wt.path);
        // Looked up on each listing rather than cached with the database, since saved connections
        // can change while the worktree's files do not.
        if (wt.db) wt.db->connection = ConnectionMatch::savedID(wt.db->asConnection(), saved);
        wt.signal = signals_.signal(real);
        if (!isMain && wt.branch && wt.head) {
            // A commit or a branch switch changes the key, so the base is worked out again. A
            // detached worktree has no branch and skips this step.
            const BaseKey key{wt.path, *wt.branch, *wt.head};
            std::optional<Base> cached;
            {
                std::scoped_lock lock(mutex_);
                if (const auto it = bases_.find(key); it != bases_.end()) cached = it->second;
            }
            if (!cached) {
                // Runs git without the lock. Two listings at once may both compute the same key,
                // and the later one's answer stays.
                cached = baseOf(wt, listing);
                std::scoped_lock lock(mutex_);
                // An empty answer is stored as well, so a branch without a known base does not
                // cost git runs on each listing.
                bases_[key] = *cached;
            }
            wt.base = cached->base;
            wt.ahead = cached->ahead;
        }
        if (wt.isAgent) fillAgentWork(wt, main.branch);
    }

    if (list.front().db) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (list[i].db) list[i].db->sameAsMain = WorktreeDB::sameDatabase(*list.front().db, *list[i].db);
        }
    }
    signals_.prune(main.repo, realPaths);

    std::set<std::string> paths;
    for (const GitWorktree& wt : list) paths.insert(wt.path);
    // These are the paths as listed, not the resolved ones, because bases_, lines_ and headDates_
    // are keyed by wt.path.
    forgetCaches(repo, paths);
    return list;
}

// Tries the branch's reflog first, then its upstream, and counts commits once a base is known. An
// empty Base means that no base was found.
WorktreeInsight::Base WorktreeInsight::baseOf(const GitWorktree& wt, ListingState& listing) {
    const std::string& branch = *wt.branch;
    std::optional<GitRunner> runner;
    try {
        runner = git_.runner(wt.id);
    } catch (...) {
        return {};
    }
    if (!passesRefCheck(branch)) return {};
    if (!listing.localBranches) {
        // Filled with an empty set before git is asked, which marks the attempt as made even when
        // refs() throws.
        listing.localBranches.emplace();
        try {
            for (const GitRef& ref : git_.refs(listing.repo)) {
                if (ref.kind == GitRef::Kind::Branch) listing.localBranches->insert(ref.name);
            }
        } catch (...) {
            listing.localBranches->clear();
        }
    }
    const GitWorktreeBase::Branches& branches = *listing.localBranches;

    std::optional<std::string> base;
    try {
        GitRunner::Options options;
        options.maxBytes = kReflogCap;
        const GitRunner::Output out =
            runner->run({"reflog", "show", "--format=%gs", "--end-of-options", "refs/heads/" + branch}, options);
        // For a new branch git typically logs a subject such as "branch: Created from main"; the
        // local branch names are passed along to judge what such a line names.
        base = GitWorktreeBase::fromReflog(out.text(), branch, branches);
    } catch (...) {
        base.reset();
    }
    if (!base) {
        try {
            // Without --verify, git before 2.43 prints "--end-of-options"
            // back as if it were a name.
            const GitRunner::Output out =
                runner->run({"rev-parse", "--abbrev-ref", "--verify", "--end-of-options", branch + "@{upstream}"});
            base = GitWorktreeBase::fromUpstream(out.text(), branch, branches);
        } catch (...) {
            return {};
        }
    }
    // The base was read from git's text, so it passes the same check as the branch before it
    // enters a range.
    if (!base || !passesRefCheck(*base)) return {};
    Base result{base, std::nullopt};
    try {
        // Counts the commits HEAD has and the base lacks: three commits made on top of main print
        // "3". If this fails, the base is still returned without a count.
        const GitRunner::Output out = runner->run({"rev-list", "--count", "--end-of-options", *base + "..HEAD"});
        result.ahead = parseCount(trimmed(out.text()));
    } catch (...) {
        result.ahead.reset();
    }
    return result;
}

void WorktreeInsight::fillAgentWork(GitWorktree& wt, const std::optional<std::string>& mainBranch) {
    GitStatus status;
    try {
        status = git_.status(wt.id);
    } catch (...) {
        return;
    }
    std::optional<std::int64_t> newest;
    // Bounds the number of lstat calls in a worktree with very many changes; entries past the
    // limit do not affect the last change.
    const std::size_t checked = std::min(status.entries.size(), kNewestEntries);
    for (std::size_t i = 0; i < checked; ++i) {
        if (const auto t = modifiedNanos(wt.path + "/" + status.entries[i].path))
            newest = std::max(newest.value_or(*t), *t);
    }

    if (newest) {
        // Nanoseconds to milliseconds: 5'250'000'000 becomes 5'250.
        wt.lastChange = Timestamp{*newest / 1'000'000};
    } else if (wt.head) {
        // Reached when nothing is changed or no checked entry has a readable time, for example
        // when all are deletions. A commit's date is fixed, so one git log per path and head is
        // enough.
        const std::string key = headDateKey(wt.path, *wt.head);
        std::optional<Timestamp> known;
        {
            std::scoped_lock lock(mutex_);
            if (const auto it = headDates_.find(key); it != headDates_.end()) known = it->second;
        }
        if (!known) {
            try {
                const GitRunner::Output out = git_.runner(wt.id).run({"log", "-1", "--format=%cI", "HEAD"});
                const std::optional<Timestamp> read = parseIsoDateTime(trimmed(out.text()));
                std::scoped_lock lock(mutex_);
                if (read) {
                    headDates_[key] = *read;
                } else {
                    headDates_.erase(key);
                }
                known = read;
            } catch (...) {
                std::scoped_lock lock(mutex_);
                // Another listing may have stored the date while this git run failed.
                if (const auto it = headDates_.find(key); it != headDates_.end()) known = it->second;
            }
        }
        wt.lastChange = known;
    }

    const std::optional<std::string> base = wt.base ? wt.base : mainBranch;
    if (!wt.head || !base) return;
    // The newest time catches an edit, and the entry count catches what leaves that time alone:
    // reverting one of three changed files takes the count from 3 to 2.
    const LinesKey key{wt.path, *wt.head, *base, newest, static_cast<std::int64_t>(status.entries.size())};
    {
        std::scoped_lock lock(mutex_);
        // One entry is kept per worktree, so a new key replaces the old counts instead of adding
        // to them.
        if (const auto it = lines_.find(wt.path); it != lines_.end() && it->second.key == key) {
            wt.additions = it->second.additions;
            wt.deletions = it->second.deletions;
            return;
        }
    }
    std::vector<GitFileChange> files;
    try {
        files = git_.diffFiles(wt.id, *base, "WORKTREE", true);
    } catch (...) {
        // Nothing is stored on failure, so the next listing tries the diff again.
        return;
    }
    std::int64_t additions = 0, deletions = 0;
    std::size_t untracked = 0;
    for (const GitFileChange& f : files) {
        // A file for which the diff gives no count adds nothing.
        additions += f.additions.value_or(0);
        deletions += f.deletions.value_or(0);
    }
    // A loop of its own, because it stops at the limit; in the loop above that break would also
    // cut off tracked files. With 10 lines from the diff and 25 in an untracked file, additions
    // end at 35.
    for (const GitFileChange& f : files) {
        if (!f.untracked) continue;
        if (untracked++ >= kUntrackedFiles) break;
        additions += worktreeLineCount(f.path, wt.path);
    }
    {
        std::scoped_lock lock(mutex_);
        lines_[wt.path] = Lines{key, additions, deletions};
    }
    wt.additions = additions;
    wt.deletions = deletions;
}

// Compares this listing with the previous one of the same repo: {a, b} before and {a} now makes b
// gone. The first listing of a repo has nothing to compare and prunes nothing.
void WorktreeInsight::forgetCaches(const std::string& repo, const std::set<std::string>& paths) {
    std::vector<std::string> everyPath;
    {
        std::scoped_lock lock(mutex_);
        std::set<std::string> gone;
        if (const auto it = pathsByRepo_.find(repo); it != pathsByRepo_.end()) {
            for (const std::string& p : it->second) {
                if (!paths.contains(p)) gone.insert(p);
            }
        }
        pathsByRepo_[repo] = paths;
        if (gone.empty()) return;
        std::erase_if(bases_, [&](const auto& entry) { return gone.contains(entry.first.path); });
        for (const std::string& p : gone) {
            lines_.erase(p);
            const std::string prefix = p + '\0';
            std::erase_if(headDates_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
        }
        // env_ holds worktrees of all repositories and drops whatever it is not told to keep, so
        // the paths of the other repositories must be sent too. The current repo's new set was
        // stored above and is included.
        for (const auto& [id, set] : pathsByRepo_) everyPath.insert(everyPath.end(), set.begin(), set.end());
        // Raised under the lock before the thread starts, so a destructor that runs next already
        // sees it.
        ++pruning_;
    }
    // Resolving every path of every repository may take a while on a slow
    // disk; the listing does not wait for it.
    const auto ended = [this] {
        // Notifies while holding the lock: a waiting destructor cannot go on, and destroy pruned_,
        // before the call has returned.
        std::scoped_lock lock(mutex_);
        --pruning_;
        pruned_.notify_all();
    };
    // A pruning that fails, or gets no thread, is done at the next listing.
    const bool started =
        startDetached("the pruning of worktree notes", [env = env_, everyPath = std::move(everyPath), ended] {
            try {
                std::set<std::string> keeping;
                for (const std::string& p : everyPath) {
                    // env_ keys its cache by real path. A folder that no longer resolves is left
                    // out, and its entry goes.
                    if (std::optional<std::string> real = realPathOrNone(p)) keeping.insert(std::move(*real));
                }
                env->prune(keeping);
            } catch (...) {
                // Lowers the counter on the failing path too, or waitForPruning would block for
                // good. It is the thread's last use of this object; env is a shared copy of its
                // own.
                ended();
                throw;
            }
            ended();
        });
    // Without a thread nobody else would lower the counter.
    if (!started) ended();
}

ImportedConnection WorktreeInsight::envDatabase(const std::string& checkout) {
    const GitWorktree wt = git_.worktree(checkout);
    // Trailing slashes are removed because filename() of "/work/app/" is empty; "/work/app" gives
    // "app", which names the connection.
    std::string folder = wt.path;
    while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    const std::string name = std::filesystem::path(folder).filename().string();
    std::optional<ImportedConnection> found = env_->importedConnection(wt.path, name);
    // Unlike the listing, which leaves the field empty, this reports a missing database as an
    // error. A folder that cannot be resolved ends here as well.
    if (!found) throw DaemonError::notFound(name + "'s .env names no database.");
    return *found;
}

}  // namespace tolvan
