#pragma once
// The files of the file roots as clients reach them: read with etags or raw
// (on an I/O thread too, from what the kernel holds), written against the
// etag a client read, found by name and searched for text. Part of the box's
// FileService, which looks the roots up, and reached through its access().
//
// Thread-safe: one mutex guards the memo of recent reads and the root
// folders held open, a second the small raw files kept; file I/O, git,
// walks and searches run outside both.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanDaemon/files/FileReadMemo.h"
#include "TolvanDaemon/fs/FileHandle.h"

namespace tolvan {

class Clock;
class FileIndex;
class FileService;

class FileAccess {
public:
    static constexpr std::int64_t kMaxRawBytes = 31'457'280;

    FileAccess(FileService& files, FileIndex& index, const Clock& clock);
    ~FileAccess();
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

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
    std::vector<FileHit> findFiles(const std::string& root, const std::string& query, std::int64_t limit);
    TextSearchResult search(const std::string& root, const TextSearchRequest& request, std::stop_token stop = {});

    // Drops what the reads of a root left in memory: the memo, the small
    // files kept and its folder held open.
    void forgetRoot(const std::string& id);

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
    bool isIgnored(const FileRoot& root, const std::string& rootReal, const std::string& path);
    // A root's folder held open, so a raw read resolves its path beneath the
    // folder without resolving the root's own path on every request.
    struct HeldRootFolder;
    std::shared_ptr<const HeldRootFolder> heldRootFolder(const FileRoot& root);

    FileService& files_;
    FileIndex& index_;
    const Clock& clock_;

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
    std::map<std::string, std::shared_ptr<const HeldRootFolder>> heldRoots_;  // by root id
};

}  // namespace tolvan
