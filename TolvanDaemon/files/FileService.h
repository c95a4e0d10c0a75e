#pragma once
// The box's service for everything that lives in file roots: the folders the
// user added (kept in "files.json") and the registered repositories and
// their worktree checkouts, which it offers as roots too. It looks roots up,
// lists folders and keeps each root's file index current; its FileAccess
// reads, writes, finds and searches the files, its FileStorage keeps the
// storage rules and search scopes.
//
// Thread-safe: one mutex guards the worktree roots, the open projects and
// the symbol index attached; file I/O, git and walks run outside it. Every
// failure a client should see is a DaemonError.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/files/FileAccess.h"
#include "TolvanDaemon/files/FileStorage.h"
#include "TolvanDaemon/files/PathGuard.h"

namespace tolvan {

class Clock;
class FileIndex;
class FileRootStore;
class SymbolIndex;
struct Project;

// A folder's entries in the order a listing gives them: folders first, then
// by localizedStandardCompare of the names; entries whose names compare
// equal keep the order they came in.
std::vector<FileEntry> sortedListing(std::vector<FileEntry> entries);

class FileService : public std::enable_shared_from_this<FileService> {
public:
    static constexpr std::size_t kMaxListing = 10'000;

    // What the service needs of the Git side; each member may be empty.
    struct Git {
        // The registered repositories.
        std::function<std::vector<GitRepo>()> repos;
        // The registered repository of that id, found without copying the
        // others; when empty, `repos` is searched.
        std::function<std::optional<GitRepo>(const std::string& id)> repo;
        // The checkout of a worktree root id ("repo--name"); throws or
        // answers none when there is none.
        std::function<std::optional<FileRoot>(const std::string& checkout)> worktree;
        // Files of a root changed on disk (told after the index applied it).
        std::function<void(const std::string& root)> filesChanged;
        // Every cached git status is stale (after a write).
        std::function<void()> statusesChanged;
    };

    // Loads the root store, the rules and the scopes from `dataDir`; missing
    // rules and scopes give the defaults, and a damaged state file is set
    // aside with its line to `log`. Throws the root store's error.
    static std::shared_ptr<FileService> create(const std::filesystem::path& dataDir, Git git, const Clock& clock,
                                               std::shared_ptr<FileIndex> index = nullptr,
                                               const LogSink& log = standardErrorSink());
    ~FileService();
    // Replaces what the service asks of Git: the container builds the file
    // service before the Git service and connects them once both stand.
    void connectGit(Git git);
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    // Roots
    std::vector<FileRoot> roots();
    FileRoot saveRoot(const FileRoot& root);
    void removeRoot(const std::string& id);
    // Drops what memory holds for the id (reads, worktree root, file index).
    void forget(const std::string& id);
    // A root or repository taken off the registry: forgets it and every
    // worktree checkout under it at once, watchers and symbol tables too,
    // so nothing keeps walking or holding memory for a folder no one names.
    void forgetRemoved(const std::string& id);
    void projectOpened(const Project& project, Timestamp at);
    std::vector<FileEntry> list(const std::string& root, const std::string& dir);

    // Lookup and the path road
    FileRoot root(const std::string& id);
    ResolvedFile resolve(const std::string& root, std::string_view path);
    // A registered repository or a folder the user added, by id, found from
    // memory alone; none for anything else (a checkout's worktree root asks
    // git).
    std::optional<FileRoot> registeredRoot(const std::string& id) const;

    // Reading, writing, finding and searching the files of a root.
    FileAccess& access() { return *access_; }
    // Storage rules, search scopes and index administration.
    FileStorage& storage() { return *storage_; }

    FileIndex& index() { return *index_; }
    // The box's symbol index, which this service tells of every write, of
    // the idle limit, of unloads and drops, and asks for its usage. Until
    // one is attached the symbol side is left out.
    void useSymbolIndex(std::shared_ptr<SymbolIndex> symbols);
    const std::shared_ptr<FileIndex>& sharedIndex() const { return index_; }
    // The symbol index attached, or none.
    std::shared_ptr<SymbolIndex> symbolIndex() const;

    // What the service asks of Git now.
    Git git() const;

    // The display name of a root id the root list does not hold: "api ·
    // feature" for the worktree id "api--feature".
    static std::string displayName(const std::string& id);

private:
    FileService(const std::filesystem::path& dataDir, Git git, const Clock& clock, std::shared_ptr<FileIndex> index,
                const LogSink& log);

    std::vector<GitRepo> repos() const;
    std::optional<GitRepo> repo(const std::string& id) const;

    const std::filesystem::path dataDir_;
    const Clock& clock_;
    const std::unique_ptr<FileRootStore> store_;
    const std::shared_ptr<FileIndex> index_;
    // Shared with the index's listener, which may outlive the service.
    struct GitLink;
    const std::shared_ptr<GitLink> git_;
    const std::unique_ptr<FileAccess> access_;
    const std::unique_ptr<FileStorage> storage_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    // Both aged on the clock's steady side.
    std::map<std::string, std::pair<FileRoot, std::int64_t>> worktreeRoots_;
    std::map<std::string, std::int64_t> openSeen_;
    std::shared_ptr<SymbolIndex> symbols_;
};

}  // namespace tolvan
