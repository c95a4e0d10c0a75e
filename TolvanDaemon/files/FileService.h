#pragma once
// The box's service for everything that lives in file roots: the folders the
// user added (kept in "files.json") and the registered repositories and
// their worktree checkouts, which it offers as roots too. It lists folders,
// reads files with etags, writes them against the etag a client read, finds
// files by name, searches text and keeps each root's file index current; its
// FileStorage keeps the storage rules and search scopes.
//
// Thread-safe: one mutex guards the memo of recent reads, the worktree
// roots and the open projects; file I/O, git, walks and searches run
// outside it. Every failure a client should see is a
// DaemonError.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/files/FileReadMemo.h"
#include "TolvanDaemon/files/FileStorage.h"
#include "TolvanDaemon/files/PathGuard.h"
#include "TolvanDaemon/fs/FileHandle.h"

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
    static constexpr std::int64_t kMaxRawBytes = 31'457'280;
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
    // or damaged rules and scopes give the defaults. Throws the root store's
    // error.
    static std::shared_ptr<FileService> create(const std::filesystem::path& dataDir, Git git, const Clock& clock,
                                               std::shared_ptr<FileIndex> index = nullptr);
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
    bool isIgnored(const FileRoot& root, const std::string& rootReal, const std::string& path);

    // Reading and writing
    std::optional<FileContent> read(const std::string& root, const std::string& path,
                                    const std::optional<std::string>& ifNoneMatch);
    FileContent read(const std::string& root, const std::string& path);
    std::string raw(const std::string& root, const std::string& path);
    // The file raw() answers, opened and checked, and its size then: for a
    // caller that sends a large file as it reads it instead of whole.
    struct RawFile {
        FileHandle file;
        std::int64_t size = 0;
    };
    RawFile openRaw(const std::string& root, const std::string& path);
    // The whole of a file openRaw() opened, as raw() answers it.
    static std::string readRaw(const RawFile& opened, const std::string& path);
    // The bytes raw() would answer, for a caller that must not wait (an I/O
    // thread): read only when everything on the way is in the kernel's
    // caches already, on a local disk, and the file is at most
    // kMaxRawBytesWithoutWaiting. None whenever raw() is to answer, with
    // the bytes or its error, on a thread that may wait.
    static constexpr std::int64_t kMaxRawBytesWithoutWaiting = 64 * 1024;
    std::optional<std::string> rawWithoutWaiting(const std::string& root, const std::string& path);
    // The same for a caller that sends a larger file from the kernel's
    // cache as it stands (sendfile): the bytes of a file of at most
    // `copyUpTo` bytes, else the file opened, once every page of it is
    // cached.
    std::optional<std::variant<std::string, RawFile>> rawFileWithoutWaiting(const std::string& root,
                                                                            const std::string& path,
                                                                            std::int64_t copyUpTo);
    // Whether every page of the file's first `size` bytes is in the page
    // cache, so that sending them never waits for the disk. Never waits.
    static bool isCached(const RawFile& file);
    // The same read from a mapping of the file, where the kernel cannot count
    // a file's cached pages itself.
    static bool pagesMapped(const RawFile& file);
    // `gitGuard`: another device writes to a project that does not allow it
    // git writes, so files git would run or read as configuration are refused.
    WriteFileResult write(const std::string& root, const WriteFileRequest& request, bool gitGuard);

    // Finding and searching
    std::vector<FileHit> find(const std::string& root, const std::string& query, std::int64_t limit);
    TextSearchResult search(const std::string& root, const TextSearchRequest& request, std::stop_token stop = {});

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

    // The display name of a root id the root list does not hold: "api ·
    // feature" for the worktree id "api--feature".
    static std::string displayName(const std::string& id);

private:
    // What tells one version of a file from another: a change of its bytes
    // changes its change time, which no one can set back.
    struct RawIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtimeSeconds = 0;
        std::int64_t mtimeNanos = 0;
        std::int64_t ctimeSeconds = 0;
        std::int64_t ctimeNanos = 0;
        bool operator==(const RawIdentity&) const = default;
    };
    // The checks and the open the answers above share: the file (with
    // `pathOnly` a handle that holds the path alone), or none where raw() is
    // to answer.
    std::optional<RawFile> openRawWithoutWaiting(const std::string& root, const std::string& path, bool pathOnly,
                                                 RawIdentity* identity);
    static std::optional<std::string> readWithoutWaiting(const RawFile& file);
    FileService(const std::filesystem::path& dataDir, Git git, const Clock& clock, std::shared_ptr<FileIndex> index);

    Git git() const;
    std::vector<GitRepo> repos() const;
    std::optional<GitRepo> repo(const std::string& id) const;
    // A root's folder held open, so a raw read resolves its path beneath the
    // folder without resolving the root's own path on every request.
    struct HeldRootFolder;
    std::shared_ptr<const HeldRootFolder> heldRootFolder(const FileRoot& root);

    const std::filesystem::path dataDir_;
    const Clock& clock_;
    const std::unique_ptr<FileRootStore> store_;
    const std::shared_ptr<FileIndex> index_;
    // Shared with the index's listener, which may outlive the service.
    struct GitLink;
    const std::shared_ptr<GitLink> git_;
    const std::unique_ptr<FileStorage> storage_;

    // Small files a read that must not wait answered, by root id and path,
    // with the version of the file they hold.
    struct CachedRaw {
        RawIdentity identity;
        std::shared_ptr<const std::string> bytes;
    };
    static constexpr std::size_t kRawCacheEntries = 512;
    std::mutex rawCacheMutex_;
    std::unordered_map<std::string, CachedRaw> rawCache_;  // guarded by rawCacheMutex_

    mutable std::mutex mutex_;
    // guarded by mutex_
    FileReadMemo memo_;
    std::map<std::string, std::pair<FileRoot, Timestamp>> worktreeRoots_;
    std::map<std::string, Timestamp> openSeen_;
    std::shared_ptr<SymbolIndex> symbols_;
    std::map<std::string, std::shared_ptr<const HeldRootFolder>> heldRoots_;  // by root id
};

}  // namespace tolvan
