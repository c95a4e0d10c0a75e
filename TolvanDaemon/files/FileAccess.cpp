#include "TolvanDaemon/files/FileAccess.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <variant>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/files/TextMatcher.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/files/FileBytes.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/GitConfigWriteGuard.h"
#include "TolvanDaemon/files/GitIgnores.h"
#include "TolvanDaemon/files/GitNames.h"
#include "TolvanDaemon/files/ServableNames.h"
#include "TolvanDaemon/files/TextSearcher.h"
#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"

namespace tolvan {
namespace {

constexpr std::size_t kBinaryProbeBytes = 8000;
constexpr std::int64_t kMaxFindLimit = 500;

std::optional<Timestamp> millisOf(std::int64_t nanos) { return Timestamp{nanos / 1'000'000}; }

std::optional<Timestamp> modifiedAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Timestamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000};
}

bool looksBinary(std::string_view bytes) {
    return bytes.substr(0, kBinaryProbeBytes).find('\0') != std::string_view::npos || !isValidUtf8(bytes);
}

int openat2Retrying(int dirFd, const char* path, const open_how& how) {
    for (;;) {
        const long fd = ::syscall(SYS_openat2, dirFd, path, &how, sizeof how);
        if (fd >= 0 || errno != EINTR) return static_cast<int>(fd);
    }
}

// Opens `path` strictly beneath the folder `rootFd`: the kernel refuses a
// walk that leaves it, and with `noLinks` any link on the way, so what is
// opened is what was checked even when the tree changes meanwhile.
FileHandle openBeneathRootFolder(int rootFd, const std::string& path, bool noLinks) {
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (noLinks ? RESOLVE_NO_SYMLINKS : 0);
    return FileHandle(openat2Retrying(rootFd, path.c_str(), how));
}

// Resolving a path from the kernel's caches alone: a lookup that would read
// the disk or ask a network file system fails with EAGAIN instead.
constexpr std::uint64_t kCachedBeneath =
    RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_CACHED;

// Whether `path` names the folder (device, inode), looked up without
// waiting: the attributes come from what the kernel holds (a network file
// system is not asked). False when that cannot tell.
bool namesFolderWithoutWaiting(const std::string& path, dev_t device, ino_t inode) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_CACHED;
    const FileHandle folder(openat2Retrying(AT_FDCWD, path.c_str(), how));
    if (!folder) return false;
    struct statx st {};
    if (::statx(folder.fd(), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &st) != 0) return false;
    return S_ISDIR(st.stx_mode) && makedev(st.stx_dev_major, st.stx_dev_minor) == device && st.stx_ino == inode;
}

// Whether any folder from `path`'s own up to the root holds an entry "HEAD",
// or it cannot be told without waiting: a git directory has one, and such a
// folder is left to the full check. `path` is below the root, and `base`
// (resolved from `dirFd` as `how` says) is the root's folder; with
// `rootKnown` the root's own folder is known to hold no such entry.
bool mayLieInGitFolder(int dirFd, const std::string& base, std::string_view path, const open_how& how, bool rootKnown) {
    // A file right in a root known to hold no HEAD has no folder to look at.
    if (rootKnown && path.find('/') == std::string_view::npos) return false;
    std::string head = base;
    for (;;) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string_view::npos && rootKnown) return false;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
        head.resize(base.size());
        if (slash != std::string_view::npos) head.append(path).push_back('/');
        head += "HEAD";
        const int fd = openat2Retrying(dirFd, head.c_str(), how);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (errno != ENOENT) return true;
        if (slash == std::string_view::npos) return false;
    }
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A change time is taken from a clock that moves in ticks, so an entry made
// in the same tick as the change before it leaves the time as it was; a time
// a second old is past any tick.
bool isSettled(const timespec& changed, Timestamp now) {
    return now.millisSinceEpoch / 1000 - static_cast<std::int64_t>(changed.tv_sec) >= 2;
}

// File systems whose reads of what the page cache holds never wait on a
// device or a peer: local disks and memory.
bool isLocalFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC: return true;
        default: return false;
    }
}

}  // namespace

FileAccess::FileAccess(FileService& files, FileIndex& index, const Clock& clock)
    : files_(files), index_(index), clock_(clock) {}

FileAccess::~FileAccess() = default;

void FileAccess::forgetRoot(const std::string& id) {
    // The folder is closed once the lock is let go, or by the last read
    // still using it.
    std::shared_ptr<const HeldRootFolder> held;
    {
        std::scoped_lock lock(mutex_);
        memo_.forgetRoot(id);
        if (const auto it = heldRoots_.find(id); it != heldRoots_.end()) {
            held = std::move(it->second);
            heldRoots_.erase(it);
        }
    }
    const std::string prefix = FileReadMemo::key(id, "");
    std::scoped_lock lock(rawCacheMutex_);
    std::erase_if(rawCache_, [&](const auto& item) { return item.first.starts_with(prefix); });
}

bool FileAccess::isIgnored(const FileRoot& root, const std::string& rootReal, const std::string& path) {
    if (!root.isRepo) return false;
    const std::string key = FileReadMemo::key(root.id, path);
    FileReadMemo::Signature signature = FileReadMemo::signature(rootReal, path);
    {
        std::scoped_lock lock(mutex_);
        if (const auto cached = memo_.cachedIgnore(key, signature)) return *cached;
    }
    const bool ignored = ignoredPaths({path}, root.path).contains(path);
    std::scoped_lock lock(mutex_);
    memo_.recordIgnore(key, {std::move(signature), ignored});
    return ignored;
}

struct FileAccess::HeldRootFolder {
    std::string path;  // the root's path as it was when the folder was opened
    std::string real;  // the real path of the folder then
    dev_t device = 0;
    ino_t inode = 0;
    bool local = false;  // on a local disk or in memory
    // The folder's change time when it was held, whether that time was old
    // enough to go by, and whether the folder surely held no entry "HEAD"
    // then: while the time stays, no entry came or went, so a read need not
    // look for the root's own HEAD again.
    timespec changed{};
    bool settled = false;
    bool noHead = false;
    FileHandle fd;
};

std::shared_ptr<const FileAccess::HeldRootFolder> FileAccess::heldRootFolder(const FileRoot& root) {
    // One stat tells whether the root's path still names the folder held;
    // a folder moved, replaced or re-pointed by a link is opened afresh.
    struct stat now {};
    if (::stat(root.path.c_str(), &now) == 0 && S_ISDIR(now.st_mode)) {
        std::scoped_lock lock(mutex_);
        if (const auto it = heldRoots_.find(root.id);
            it != heldRoots_.end() && it->second->path == root.path && it->second->device == now.st_dev &&
            it->second->inode == now.st_ino && sameTime(it->second->changed, now.st_ctim) &&
            (it->second->settled || !isSettled(now.st_ctim, clock_.now())))
            return it->second;
    }
    auto held = std::make_shared<HeldRootFolder>();
    held->path = root.path;
    held->real = rootRealPath(root);
    held->fd = FileHandle(::open(held->real.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!held->fd || ::fstat(held->fd.fd(), &st) != 0) throw DaemonError::notFound(root.path + " is gone");
    held->device = st.st_dev;
    held->inode = st.st_ino;
    held->changed = st.st_ctim;
    struct stat head {};
    held->settled = isSettled(st.st_ctim, clock_.now());
    held->noHead =
        held->settled && ::fstatat(held->fd.fd(), "HEAD", &head, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    held->local = isLocalFileSystem(held->fd.fd());
    std::scoped_lock lock(mutex_);
    heldRoots_[root.id] = held;
    return held;
}

FileContent FileAccess::read(const std::string& root, const std::string& path) {
    return *read(root, path, std::nullopt);
}

std::optional<FileContent> FileAccess::read(const std::string& rootId, const std::string& path,
                                            const std::optional<std::string>& ifNoneMatch) {
    const ResolvedFile file = files_.resolve(rootId, path);
    const std::optional<FileStamp> stamp = fileStamp(file.path);
    if (!stamp) throw DaemonError::notFound("no file " + echoed(path));
    const std::string key = FileReadMemo::key(rootId, path);
    if (ifNoneMatch) {
        std::scoped_lock lock(mutex_);
        if (memo_.unchanged(key, *ifNoneMatch, *stamp)) return std::nullopt;
    }
    const FileBytes bytes = FileBytes::read(file.path, FileContent::kMaxBytes);
    switch (bytes.outcome) {
        case FileBytes::Outcome::Missing: throwOpenError(bytes.openError, path);
        case FileBytes::Outcome::NotRegular: throw DaemonError::invalid(echoed(path) + " is not a regular file");
        case FileBytes::Outcome::TooLarge: {
            {
                std::scoped_lock lock(mutex_);
                memo_.forget(key);
            }
            return FileContent{.root = rootId,
                               .path = path,
                               .tooLarge = true,
                               .size = std::max(bytes.size, FileContent::kMaxBytes + 1),
                               .modified = bytes.hasMtime ? millisOf(bytes.mtimeNanos) : std::nullopt,
                               .gitignored = isIgnored(file.root, file.rootReal, path)};
        }
        case FileBytes::Outcome::Read: break;
    }
    const std::string etag = contentETag(bytes.bytes);
    {
        std::scoped_lock lock(mutex_);
        memo_.record(key, {*stamp, etag, clock_.now().millisSinceEpoch * 1'000'000});
    }
    if (ifNoneMatch && *ifNoneMatch == etag) return std::nullopt;
    FileContent content{.root = rootId,
                        .path = path,
                        .size = static_cast<std::int64_t>(bytes.bytes.size()),
                        .modified = bytes.hasMtime ? millisOf(bytes.mtimeNanos) : std::nullopt,
                        .etag = etag};
    content.binary = looksBinary(bytes.bytes);
    if (!content.binary) content.text = bytes.bytes;
    content.gitignored = isIgnored(file.root, file.rootReal, path);
    return content;
}

std::string FileAccess::raw(const std::string& rootId, const std::string& path) {
    return readRaw(openRaw(rootId, path), path);
}

std::string FileAccess::readRaw(const RawFile& opened, const std::string& path) {
    FileBytes bytes = FileBytes::read(opened.file.fd(), path, kMaxRawBytes);
    switch (bytes.outcome) {
        case FileBytes::Outcome::Missing: throw DaemonError::notFound("no file " + echoed(path));
        case FileBytes::Outcome::NotRegular: throw DaemonError::invalid(echoed(path) + " is not a regular file");
        case FileBytes::Outcome::TooLarge: throw DaemonError::tooLarge(echoed(path) + " is over 30 MB, not read");
        case FileBytes::Outcome::Read: break;
    }
    return std::move(bytes.bytes);
}

FileAccess::RawFile FileAccess::openRaw(const std::string& rootId, const std::string& path) {
    const FileRoot root = files_.root(rootId);
    guardRelativePath(path, false);
    const std::shared_ptr<const HeldRootFolder> folder = heldRootFolder(root);

    // Most paths hold no link, and then the client's path is the real one
    // below the root; with a link on the way, the path is resolved and
    // checked first and its real path is opened, again refusing any link.
    std::string real = folder->real + "/" + path;
    FileHandle file = openBeneathRootFolder(folder->fd.fd(), path, true);
    if (!file && errno == ELOOP) {
        real = realPathInside(folder->real, path);
        if (real.empty()) throw DaemonError::notFound("no file " + echoed(path));
        if (real == folder->real) throw DaemonError::invalid(echoed(path) + " is a directory");
        file = openBeneathRootFolder(folder->fd.fd(), real.substr(folder->real.size() + 1), true);
    }
    if (!file) throwOpenError(errno, path);
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) throw DaemonError::notFound("no file " + echoed(path));
    if (isInsideGitFolder(real, folder->real, S_ISDIR(st.st_mode)))
        throw DaemonError::forbidden(echoed(path) + std::string(kGitFolderSentence));
    if (S_ISDIR(st.st_mode)) throw DaemonError::invalid(echoed(path) + " is a directory");
    if (!S_ISREG(st.st_mode)) throw DaemonError::invalid(echoed(path) + " is not a regular file");
    if (st.st_size > kMaxRawBytes) throw DaemonError::tooLarge(echoed(path) + " is over 30 MB, not read");
    return RawFile{std::move(file), static_cast<std::int64_t>(st.st_size)};
}

std::optional<FileAccess::RawFile> FileAccess::openRawWithoutWaiting(const std::string& rootId, const std::string& path,
                                                                     bool pathOnly, RawIdentity* identity) {
    // Only roots known from memory: a checkout's worktree root asks git.
    const std::optional<FileRoot> root = files_.registeredRoot(rootId);
    if (!root) return std::nullopt;
    guardRelativePath(path, false);
    std::shared_ptr<const HeldRootFolder> folder;
    {
        std::scoped_lock lock(mutex_);
        if (const auto it = heldRoots_.find(root->id); it != heldRoots_.end() && it->second->path == root->path)
            folder = it->second;
    }
    if (!folder || !folder->local) return std::nullopt;
    // A folder held while its change time was too new to go by: raw() holds
    // it again, once, and then tells whether its HEAD need be looked for.
    if (!folder->settled && isSettled(folder->changed, clock_.now())) return std::nullopt;

    // With no link on the way the path below the root's real folder is the
    // file's real path, which raw() checks alike. A root whose path is its
    // real one is walked through that path, as raw() would walk it, and the
    // root's folder held open is walked from otherwise, once the path is
    // seen to name it still. Either way the file lies on the root's own
    // file system, a local one.
    open_how how{};
    how.flags = pathOnly ? O_PATH | O_CLOEXEC : O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    open_how headHow{};
    headHow.flags = O_PATH | O_CLOEXEC;
    int dirFd = folder->fd.fd();
    std::string base;
    if (root->path == folder->real) {
        dirFd = AT_FDCWD;
        base = folder->real + "/";
        how.resolve = headHow.resolve = RESOLVE_NO_MAGICLINKS | RESOLVE_NO_SYMLINKS | RESOLVE_CACHED;
    } else {
        if (!namesFolderWithoutWaiting(root->path, folder->device, folder->inode)) return std::nullopt;
        how.resolve = headHow.resolve = kCachedBeneath;
    }
    FileHandle file(openat2Retrying(dirFd, base.empty() ? path.c_str() : (base + path).c_str(), how));
    if (!file) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != folder->device ||
        st.st_size > kMaxRawBytesWithoutWaiting)
        return std::nullopt;
    struct stat rootNow {};
    const bool rootKnown =
        folder->noHead && ::fstat(folder->fd.fd(), &rootNow) == 0 && sameTime(rootNow.st_ctim, folder->changed);
    if (mayLieInGitFolder(dirFd, base, path, headHow, rootKnown)) return std::nullopt;

    if (identity)
        *identity = RawIdentity{st.st_dev,         st.st_ino,          static_cast<std::int64_t>(st.st_size),
                                st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                                st.st_ctim.tv_nsec};
    return RawFile{std::move(file), static_cast<std::int64_t>(st.st_size)};
}

std::optional<std::string> FileAccess::rawWithoutWaiting(const std::string& rootId, const std::string& path) {
    const std::optional<RawFile> file = openRawWithoutWaiting(rootId, path, false, nullptr);
    if (!file) return std::nullopt;
    return readWithoutWaiting(*file);
}

std::optional<std::string> FileAccess::readWithoutWaiting(const RawFile& file) {
    // One byte more than fstat saw tells a file that grew; a read that
    // would wait for the disk, or comes short, is left to raw().
    std::string bytes(static_cast<std::size_t>(file.size) + 1, '\0');
    iovec into{bytes.data(), bytes.size()};
    ssize_t n;
    do n = ::preadv2(file.file.fd(), &into, 1, 0, RWF_NOWAIT);
    while (n < 0 && errno == EINTR);
    if (n != file.size) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

std::optional<std::variant<std::string, FileAccess::RawFile>> FileAccess::rawFileWithoutWaiting(
    const std::string& rootId, const std::string& path, std::int64_t copyUpTo) {
    // A small file read before comes from memory while the path, checked
    // as every read checks it, still names that very file, unchanged: the
    // open then holds no more than the path, and nothing is read.
    // Keyed as the memo is, so forgetting a root finds its files by the same prefix.
    std::string key = FileReadMemo::key(rootId, path);
    std::optional<CachedRaw> kept;
    {
        std::scoped_lock lock(rawCacheMutex_);
        if (const auto it = rawCache_.find(key); it != rawCache_.end()) kept = it->second;
    }
    RawIdentity identity;
    std::optional<RawFile> file = openRawWithoutWaiting(rootId, path, kept.has_value(), &identity);
    if (!file) return std::nullopt;
    if (kept) {
        if (kept->identity == identity) return *kept->bytes;
        file = openRawWithoutWaiting(rootId, path, false, &identity);
        if (!file) return std::nullopt;
    }
    if (file->size <= copyUpTo) {
        std::optional<std::string> bytes = readWithoutWaiting(*file);
        if (!bytes) return std::nullopt;
        // Only a file whose last change is past any clock tick: a change
        // within the tick of the one before would leave its times as they
        // were, and the old bytes would pass for the new.
        const Timestamp now = clock_.now();
        if (isSettled(timespec{identity.ctimeSeconds, identity.ctimeNanos}, now) &&
            isSettled(timespec{identity.mtimeSeconds, identity.mtimeNanos}, now)) {
            std::scoped_lock lock(rawCacheMutex_);
            if (rawCache_.size() >= kRawCacheEntries) rawCache_.clear();
            rawCache_.insert_or_assign(std::move(key),
                                       CachedRaw{identity, std::make_shared<const std::string>(*bytes)});
        }
        return std::move(*bytes);
    }
    if (!isCached(*file)) return std::nullopt;
    return std::move(*file);
}

bool FileAccess::isCached(const RawFile& file) {
    if (file.size <= 0) return true;
    const auto size = static_cast<std::uint64_t>(file.size);
    // The page cache's own count of the file's pages (Linux 6.5 and later).
    constexpr long kCachestat = 451;
    struct {
        std::uint64_t offset, length;
    } range{0, size};
    struct {
        std::uint64_t cache, dirty, writeback, evicted, recentlyEvicted;
    } counts{};
    static std::atomic<bool> counted{true};
    if (counted.load(std::memory_order_relaxed)) {
        if (::syscall(kCachestat, file.file.fd(), &range, &counts, 0) == 0) {
            const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
            return counts.cache >= (size + page - 1) / page;
        }
        if (errno != ENOSYS) return false;
        counted.store(false, std::memory_order_relaxed);
    }
    return pagesMapped(file);
}

bool FileAccess::pagesMapped(const RawFile& file) {
    // Older kernels (Debian 12's among them) have no cachestat: a mapping of
    // the file tells the same through mincore, with nothing copied and no
    // buffer the size of the file kept per thread.
    if (file.size <= 0) return true;
    const auto size = static_cast<std::size_t>(file.size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.file.fd(), 0);
    if (map == MAP_FAILED) return false;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    const bool all =
        ::mincore(map, size, resident.data()) == 0 &&
        std::all_of(resident.begin(), resident.end(), [](unsigned char pageIn) { return (pageIn & 1) != 0; });
    ::munmap(map, size);
    return all;
}

namespace {

// A read the system failed, as the write of `path` answers it: a full disk
// as one, anything else in the system's words. Named by the path in the root.
[[noreturn]] void throwReadFailure(int error, const std::string& path) {
    throwIfRefused(error, path);
    if (isNoRoom(std::error_code(error, std::generic_category()))) throw DaemonError::diskFull();
    throw DaemonError::internal("cannot read " + echoed(path) + ", so it was not saved: " + fileSystemReason(error));
}

FileBytes readReplaced(const std::string& real, const std::string& path) {
    // Only content or an identity that differs is a conflict: a file that
    // could not be opened or read has not changed, and gets its failure.
    for (;;) {
        FileBytes current;
        try {
            current = FileBytes::read(real, FileContent::kMaxBytes);
        } catch (const std::system_error& e) {
            if (e.code().value() == EINTR) continue;
            throwReadFailure(e.code().value(), path);
        }
        if (current.outcome != FileBytes::Outcome::Missing) return current;
        switch (current.openError) {
            case EINTR: continue;
            // Gone, or a folder on its way gone, since its path was resolved.
            case ENOENT:
            case ENOTDIR: return current;
            default: throwReadFailure(current.openError, path);
        }
    }
}

}  // namespace

WriteFileResult FileAccess::write(const std::string& rootId, const WriteFileRequest& request, bool gitGuard) {
    const FileRoot root = files_.root(rootId);
    const std::string& path = request.path;
    guardRelativePath(path, false);
    checkNameLengths(path);
    if (static_cast<std::int64_t>(request.text.size()) > FileContent::kMaxBytes)
        throw DaemonError::invalid("over 2 MB, not written");
    const std::string rootReal = rootRealPath(root);
    const std::string real = realPathInside(rootReal, path);

    std::string target;
    std::optional<mode_t> permissions;
    if (!real.empty()) {
        struct stat st {};
        if (::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throw DaemonError::invalid(echoed(path) + " is a directory");
        // The hash of what is there now: read like any client read, so a
        // FIFO or device never stalls the write and a huge file is not read.
        const FileBytes current = readReplaced(real, path);
        if (current.outcome == FileBytes::Outcome::NotRegular)
            throw DaemonError::invalid(echoed(path) + " is not a regular file");
        if (!request.ifMatch) throw DaemonError::conflict(echoed(path) + " already exists");
        if (current.outcome != FileBytes::Outcome::Read || contentETag(current.bytes) != *request.ifMatch)
            throw DaemonError::conflict(echoed(path) + " changed on disk since it was opened");
        if (::stat(real.c_str(), &st) != 0) throw std::system_error(errno, std::generic_category(), "stat " + path);
        permissions = st.st_mode & 07777;
        target = real;
    } else {
        if (!request.create) throw DaemonError::notFound("no file " + echoed(path));
        if (request.ifMatch) throw DaemonError::conflict(echoed(path) + " was deleted since it was opened");
        const auto slash = path.rfind('/');
        const std::string parentPath = slash == std::string::npos ? rootReal : rootReal + "/" + path.substr(0, slash);
        const std::string parent = realPathOrEmpty(parentPath);
        struct stat st {};
        if (parent.empty() || !isSameOrBelow(parent, rootReal) || ::stat(parent.c_str(), &st) != 0 ||
            !S_ISDIR(st.st_mode))
            throw DaemonError::invalid("no folder for " + echoed(path));
        if (isInsideGitFolder(parent, rootReal))
            throw DaemonError::forbidden(echoed(path) + std::string(kGitFolderSentence));
        target = (parent == "/" ? std::string() : parent) + "/" +
                 (slash == std::string::npos ? path : path.substr(slash + 1));
    }
    if (gitGuard) guardGitConfigWrite(target, rootReal, path);

    try {
        writeFileAtomically(target, request.text, permissions.value_or(0644));
    } catch (const WriteError& e) {
        if (isNoRoom(e.code())) throw DaemonError::diskFull();
        // Named by its path in the root: where the root lies is not for
        // every device to read.
        throw DaemonError::internal("cannot save " + echoed(path) + ": " + e.code().message());
    }
    if (const auto statusesChanged = files_.git().statusesChanged) statusesChanged();
    // The index learns of the file only where a walk would have listed it.
    const std::string relative = target.substr(rootReal.size() + (rootReal.ends_with('/') ? 0 : 1));
    index_.add(rootId, relative);
    // Answered only once the symbol table holds the new text, so a go to
    // definition right after a save sees it.
    if (const auto symbols = files_.symbolIndex()) symbols->fileWritten(rootId, rootReal, relative);
    return WriteFileResult{.etag = contentETag(request.text),
                           .size = static_cast<std::int64_t>(request.text.size()),
                           .modified = modifiedAt(target)};
}

std::vector<FileHit> FileAccess::findFiles(const std::string& rootId, const std::string& query, std::int64_t limit) {
    const FileRoot root = files_.root(rootId);
    const std::string trimmed(trimWhitespaceAndLineEnds(query));
    if (trimmed.empty()) return {};
    const std::string rootReal = rootRealPath(root);
    limit = std::clamp<std::int64_t>(limit, 1, kMaxFindLimit);
    const FileIndex::Snapshot snapshot = index_.snapshot(rootId, rootReal, root.isRepo);
    std::vector<FileHit> hits;
    for (auto& path : FileFinder::findFiles(trimmed, *snapshot.paths, limit)) {
        // The index keeps a file whose permissions changed since its walk;
        // the finder offers only what a read can open, as this user.
        if (::faccessat(AT_FDCWD, (rootReal + "/" + path).c_str(), R_OK, AT_EACCESS) != 0) continue;
        hits.push_back(FileHit{.root = rootId, .path = std::move(path)});
    }
    return hits;
}

TextSearchResult FileAccess::search(const std::string& rootId, const TextSearchRequest& request, std::stop_token stop) {
    const FileRoot root = files_.root(rootId);
    std::optional<TextMatcher> matcher;
    try {
        matcher.emplace(request.query);
    } catch (const APIError& e) {
        throw DaemonError::invalid(e.message);
    }
    const std::string rootReal = rootRealPath(root);
    const FileIndex::Snapshot snapshot = index_.snapshot(rootId, rootReal, root.isRepo);
    const std::int64_t limit = std::clamp<std::int64_t>(request.limit, 1, TextSearch::kMaxLimit);
    return TextSearcher::searchListed(rootId, rootReal, *snapshot.paths, *matcher, limit, stop);
}

}  // namespace tolvan
