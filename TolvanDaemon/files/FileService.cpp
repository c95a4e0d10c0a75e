#include "TolvanDaemon/files/FileService.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileRootStore.h"
#include "TolvanDaemon/files/FolderFilter.h"
#include "TolvanDaemon/files/GitIgnores.h"
#include "TolvanDaemon/files/GitNames.h"
#include "TolvanDaemon/files/ServableNames.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"

namespace tolvan {
namespace {

// A worktree root found by id is trusted this long before it is looked up again.
constexpr std::int64_t kWorktreeRootMillis = 60'000;
// A project warms its roots at most once in this long.
constexpr std::int64_t kOpenWarmGapMillis = 20'000;

std::optional<Timestamp> modifiedOf(const struct stat& st) {
    return Timestamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000};
}

bool isFolderPath(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The topmost paths of a set: a path below another one is left out.
std::set<std::string> topmost(const std::set<std::string>& paths) {
    std::set<std::string> top;
    for (const auto& path : paths) {
        bool below = false;
        for (const auto& other : paths) below = below || (path.size() > other.size() && path.starts_with(other + "/"));
        if (!below) top.insert(path);
    }
    return top;
}

}  // namespace

std::vector<FileEntry> sortedListing(std::vector<FileEntry> entries) {
    // Folders first, then by name as a file browser shows them. One collation
    // key per name: a folder of thousands would otherwise collate each name
    // again at every comparison.
    struct Keyed {
        bool folder;
        std::string key;
        std::size_t at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keyed.push_back(Keyed{entries[i].isDirectory, localizedStandardSortKey(entries[i].name), i});
    // Ties keep the order they came in, as a stable sort by comparison would.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.folder != b.folder) return a.folder;
        if (const int order = a.key.compare(b.key); order != 0) return order < 0;
        return a.at < b.at;
    });
    std::vector<FileEntry> sorted;
    sorted.reserve(entries.size());
    for (const Keyed& k : keyed) sorted.push_back(std::move(entries[k.at]));
    return sorted;
}

// The set is replaced whole and never changed in place, so a caller holds
// the one it got while the container connects another: a request looking up
// its root costs a count, not a copy of every hook.
struct FileService::GitLink {
    explicit GitLink(Git git) : git(std::make_shared<const Git>(std::move(git))) {}
    std::shared_ptr<const Git> get() const {
        std::scoped_lock lock(mutex);
        return git;
    }
    void set(Git next) {
        auto replacement = std::make_shared<const Git>(std::move(next));
        std::scoped_lock lock(mutex);
        git = std::move(replacement);
    }
    mutable std::mutex mutex;
    std::shared_ptr<const Git> git;  // guarded by mutex
};

std::shared_ptr<FileService> FileService::create(const std::filesystem::path& dataDir, Git git, const Clock& clock,
                                                 std::shared_ptr<FileIndex> index, const LogSink& log) {
    return std::shared_ptr<FileService>(new FileService(dataDir, std::move(git), clock, std::move(index), log));
}

FileService::FileService(const std::filesystem::path& dataDir, Git git, const Clock& clock,
                         std::shared_ptr<FileIndex> index, const LogSink& log)
    : dataDir_(dataDir),
      clock_(clock),
      store_(std::make_unique<FileRootStore>(dataDir, log)),
      index_(index ? std::move(index) : FileIndex::create(clock)),
      git_(std::make_shared<GitLink>(std::move(git))),
      access_(std::make_unique<FileAccess>(*this, *index_, clock)),
      storage_(std::make_unique<FileStorage>(*this, *index_, dataDir, clock, log)) {
    // Incremental changes reach the Git change feed; full rebuilds and empty
    // changes do not.
    index_->addListener([link = git_](const std::string& key, const FileIndex::Delta& delta) {
        if (delta.full || (delta.touched.empty() && delta.removed.empty())) return;
        if (const auto forward = link->get()->filesChanged) forward(key);
    });
}

FileService::~FileService() = default;

void FileService::connectGit(Git git) { git_->set(std::move(git)); }

FileService::Git FileService::git() const { return *git_->get(); }

std::vector<GitRepo> FileService::repos() const {
    const auto list = git().repos;
    if (!list) return {};
    auto all = list();
    std::stable_sort(all.begin(), all.end(),
                     [](const GitRepo& a, const GitRepo& b) { return localizedStandardCompare(a.name, b.name) < 0; });
    return all;
}

std::optional<GitRepo> FileService::repo(const std::string& id) const {
    const std::shared_ptr<const Git> hooks = git_->get();
    const Git& git = *hooks;
    if (git.repo) return git.repo(id);
    const auto& list = git.repos;
    if (!list) return std::nullopt;
    for (auto& repo : list())
        if (repo.id == id) return repo;
    return std::nullopt;
}

std::vector<FileRoot> FileService::roots() {
    std::vector<FileRoot> out;
    std::set<std::string> repoIds;
    for (const auto& repo : repos()) {
        repoIds.insert(repo.id);
        out.push_back(FileRoot{.id = repo.id, .name = repo.name, .path = repo.path, .isRepo = true});
    }
    for (const auto& root : store_->all())
        if (!repoIds.contains(root.id)) out.push_back(root);
    return out;
}

FileRoot FileService::saveRoot(const FileRoot& root) {
    if (root.id.empty() || slugify(root.id) != root.id)
        throw DaemonError::invalid("root id must be a slug like falcon-config");
    if (repo(root.id)) throw DaemonError::invalid(echoed(root.id) + " is a repo, it is a root already");
    const bool absolute = root.path.starts_with('/') || root.path == "~" || root.path.starts_with("~/");
    const std::string expanded = root.path.starts_with('~') ? canonicalPath(root.path) : root.path;
    const std::string real = absolute ? realPathOrEmpty(expanded) : std::string();
    if (real.empty() || !isFolderPath(real)) throw DaemonError::invalid(echoed(root.path) + " is not a directory");
    std::string name = root.name;
    if (name.empty()) name = std::filesystem::path(real).filename().string();
    const FileRoot saved{.id = root.id, .name = std::move(name), .path = real, .isRepo = false};
    store_->save(saved);
    return saved;
}

void FileService::removeRoot(const std::string& id) {
    if (repo(id)) throw DaemonError::invalid(echoed(id) + " is a repo, remove it under repos");
    store_->remove(id);
    forgetRemoved(id);
}

void FileService::forget(const std::string& id) {
    {
        std::scoped_lock lock(mutex_);
        worktreeRoots_.erase(id);
    }
    access_->forgetRoot(id);
    index_->unload(id);
    // The symbol index names its cache file only after a safe root key.
    if (const auto symbols = symbolIndex()) symbols->drop(id);
}

void FileService::forgetRemoved(const std::string& id) {
    std::set<std::string> keys{id};
    for (const auto& [key, usage] : index_->usage())
        if (baseRootId(key) == id) keys.insert(key);
    if (const auto symbols = symbolIndex())
        for (const auto& [key, usage] : symbols->usage())
            if (baseRootId(key) == id) keys.insert(key);
    for (const auto& key : keys) forget(key);
}

void FileService::useSymbolIndex(std::shared_ptr<SymbolIndex> symbols) {
    std::scoped_lock lock(mutex_);
    symbols_ = std::move(symbols);
}

std::shared_ptr<SymbolIndex> FileService::symbolIndex() const {
    std::scoped_lock lock(mutex_);
    return symbols_;
}

void FileService::projectOpened(const Project& project, Timestamp at) {
    {
        std::scoped_lock lock(mutex_);
        const std::int64_t steady = clock_.steadyMillisAt(at);
        const auto seen = openSeen_.find(project.id);
        if (seen != openSeen_.end() && steady - seen->second < kOpenWarmGapMillis) return;
        openSeen_[project.id] = steady;
    }
    std::set<std::string> ids(project.repos.begin(), project.repos.end());
    ids.insert(project.folders.begin(), project.folders.end());
    const std::set<std::string> fresh = index_->markOpen(ids, at);
    if (fresh.empty()) return;
    const auto symbols = symbolIndex();
    for (const auto& root : roots()) {
        if (!fresh.contains(root.id)) continue;
        try {
            const std::string rootReal = rootRealPath(root);
            index_->warm(root.id, rootReal, root.isRepo);
            if (symbols) symbols->warm(root.id, rootReal, root.isRepo);
        } catch (const DaemonError&) {
            // A root whose folder is gone is not warmed.
        }
    }
}

std::optional<FileRoot> FileService::registeredRoot(const std::string& id) const {
    if (const auto found = repo(id))
        return FileRoot{.id = found->id, .name = found->name, .path = found->path, .isRepo = true};
    return store_->root(id);
}

FileRoot FileService::root(const std::string& id) {
    if (auto registered = registeredRoot(id)) return *registered;
    const auto cut = id.find("--");
    if (cut == std::string::npos) throw DaemonError::notFound("no file root " + echoed(id));
    const std::string repoId = id.substr(0, cut);
    const std::int64_t now = clock_.steadyMillis();
    {
        std::unique_lock lock(mutex_);
        if (const auto it = worktreeRoots_.find(id);
            it != worktreeRoots_.end() && now - it->second.second < kWorktreeRootMillis) {
            FileRoot cached = it->second.first;
            lock.unlock();
            bool usable = repo(repoId).has_value();
            try {
                if (usable) rootRealPath(cached);
            } catch (const DaemonError&) {
                usable = false;
            }
            if (usable) return cached;
        }
    }
    std::optional<FileRoot> found;
    try {
        if (const auto lookup = git().worktree) found = lookup(id);
    } catch (...) {
        found.reset();
    }
    std::scoped_lock lock(mutex_);
    if (!found) {
        worktreeRoots_.erase(id);
        throw DaemonError::notFound("no file root " + echoed(id));
    }
    found->isRepo = true;
    worktreeRoots_[id] = {*found, now};
    return *found;
}

ResolvedFile FileService::resolve(const std::string& root, std::string_view path) {
    return resolveFile(this->root(root), path);
}

std::vector<FileEntry> FileService::list(const std::string& rootId, const std::string& dir) {
    const FileRoot root = this->root(rootId);
    if (!dir.empty()) guardRelativePath(dir, true);
    const std::string rootReal = rootRealPath(root);
    const std::string folder = realPathInside(rootReal, dir);
    if (folder.empty() || !isFolderPath(folder)) throw DaemonError::notFound("no directory " + echoed(dir));

    // Open until the entries are looked at: they are looked up in it.
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(folder.c_str()), &::closedir);
    if (!handle) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            throw DaemonError::forbidden("permission denied: " + (dir.empty() ? std::string("the root") : dir));
        if (error == ENOENT || error == ENOTDIR) throw DaemonError::notFound("no directory " + echoed(dir));
        throw std::system_error(error, std::generic_category(), "list " + dir);
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(handle.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (names.size() >= kMaxListing) break;
        names.emplace_back(name);
    }

    std::vector<FileEntry> entries;
    entries.reserve(names.size());
    // Each name is looked up in the folder already open, so the kernel walks
    // one component per entry instead of the folder's whole path again.
    const int folderFd = ::dirfd(handle.get());
    // Why each entry cannot be opened, by path; marked once search marks are set.
    std::map<std::string, std::string> unopenable;
    for (const auto& name : names) {
        if (isDotGit(name)) continue;
        // A name that is not UTF-8 reaches the client with U+FFFD in it:
        // the record says so itself, instead of the wire changing it unseen.
        FileEntry entry{.name = withValidUtf8(name)};
        entry.path = dir.empty() ? entry.name : dir + "/" + entry.name;
        std::optional<std::string> refused = unservableName(name);
        struct stat own {};
        if (::fstatat(folderFd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
            // In a folder that may be read but not searched every status
            // fails: the names are there, and are listed for what they are.
            const std::string why = fileSystemReason(errno);
            unopenable[entry.path] = refused.value_or(why);
            entries.push_back(std::move(entry));
            continue;
        }
        entry.isSymlink = S_ISLNK(own.st_mode);
        entry.isDirectory = S_ISDIR(own.st_mode);
        std::int64_t size = own.st_size;
        entry.modified = modifiedOf(own);
        mode_t kind = own.st_mode;
        if (entry.isSymlink) {
            const std::string target = realPathOrEmpty(folder + "/" + name);
            const int error = errno;
            struct stat st {};
            kind = 0;
            size = 0;
            if (!target.empty() && isSameOrBelow(target, rootReal)) {
                if (isInsideGitFolder(target, rootReal)) continue;
                if (::stat(target.c_str(), &st) == 0) {
                    entry.isDirectory = S_ISDIR(st.st_mode);
                    size = st.st_size;
                    entry.modified = modifiedOf(st);
                    kind = st.st_mode;
                } else if (!refused) {
                    refused = fileSystemReason(errno);
                }
            } else if (!refused) {
                refused = target.empty() ? fileSystemReason(error) : std::string("a link out of the root");
            }
        }
        if (!refused && kind != 0) {
            // Only what a read or a listing would open, checked as this
            // process's own user, which is who reads it.
            if (S_ISREG(kind) || S_ISDIR(kind)) {
                // A folder that may be read but not searched still lists
                // its names, each marked for itself.
                const int wanted = R_OK;
                const std::string at = entry.isSymlink ? folder + "/" + name : name;
                if (::faccessat(entry.isSymlink ? AT_FDCWD : folderFd, at.c_str(), wanted, AT_EACCESS) != 0)
                    refused = fileSystemReason(errno);
            } else {
                refused = "not a regular file";
            }
        }
        if (refused) unopenable[entry.path] = *refused;
        entry.size = entry.isDirectory ? 0 : size;
        entries.push_back(std::move(entry));
    }

    std::set<std::string> ignored;
    if (root.isRepo) {
        std::vector<std::string> asked;
        for (const auto& entry : entries) asked.push_back(entry.path);
        for (std::size_t cut = dir.find('/');; cut = dir.find('/', cut + 1)) {
            if (!dir.empty()) asked.push_back(dir.substr(0, cut));
            if (cut == std::string::npos) break;
        }
        ignored = ignoredPaths(asked, root.path);
        for (auto& entry : entries) entry.gitignored = ignored.contains(entry.path);
    }

    const std::set<std::string> indexIgnored = index_->ignored(rootId).value_or(topmost(ignored));
    const FolderFilter filter(index_->scope(rootId), indexIgnored, rootReal);
    const FolderFilter::Decision here = dir.empty() ? FolderFilter::Decision{} : filter.decideForPath(dir);
    // A walk never enters a folder that holds ".git" (a repository of its
    // own), so neither it nor anything below it is searched with this root.
    const auto holdsGit = [&rootReal](const std::string& path) {
        return ::access((rootReal + "/" + path + "/.git").c_str(), F_OK) == 0;
    };
    bool inRepository = false;
    if (!dir.empty())
        for (std::size_t cut = dir.find('/');; cut = dir.find('/', cut + 1)) {
            if (holdsGit(dir.substr(0, cut))) inRepository = true;
            if (inRepository || cut == std::string::npos) break;
        }
    for (auto& entry : entries) {
        if (here.kind == FolderFilter::Kind::Skip || inRepository) {
            entry.notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kInside)}};
        } else if (entry.isDirectory) {
            const auto decision = filter.decide(entry.path, here);
            if (decision.kind == FolderFilter::Kind::Skip) entry.notSearched = decision.skip;
            else if (holdsGit(entry.path))
                entry.notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kRepository)}};
        } else if (here.kind == FolderFilter::Kind::Through) {
            entry.notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kInside)}};
        }
        // Not being openable says more than why search would pass it by.
        if (const auto it = unopenable.find(entry.path); it != unopenable.end())
            entry.notSearched = SearchSkip{.kind = {std::string(SearchSkip::Kind::kUnopenable)}, .label = it->second};
    }
    return sortedListing(std::move(entries));
}

std::string FileService::displayName(const std::string& id) {
    const auto cut = id.find("--");
    if (cut == std::string::npos) return id;
    return id.substr(0, cut) + " \u00B7 " + id.substr(cut + 2);
}

}  // namespace tolvan
