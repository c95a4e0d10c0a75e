// Reading, writing, finding and searching the files of a root.

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "TolvanCore/client/APIError.h"
#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/files/TextMatcher.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/box/DaemonError.h"
#include "TolvanDaemon/files/FileBytes.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/GitConfigWriteGuard.h"
#include "TolvanDaemon/files/GitNames.h"
#include "TolvanDaemon/files/TextSearcher.h"
#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"

namespace tolvan {
namespace {

// Limit for the NUL search in looksBinary; the UTF-8 check there still covers all the bytes.
constexpr std::size_t kBinaryProbeBytes = 8000;
constexpr std::int64_t kMaxFindLimit = 500;

// Integer division drops the part below a millisecond: 1,500,999 ns gives 1 ms.
std::optional<Timestamp> millisOf(std::int64_t nanos) { return Timestamp{nanos / 1'000'000}; }

// Follows links and gives none when the stat fails. Seconds and nanoseconds are joined in
// milliseconds: 12 s and 345,678,901 ns give 12,345.
std::optional<Timestamp> modifiedAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Timestamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000};
}

// A NUL in the first 8000 bytes settles it without checking the rest; otherwise invalid UTF-8
// anywhere makes the content binary. Empty content counts as text.
bool looksBinary(std::string_view bytes) {
    return bytes.substr(0, kBinaryProbeBytes).find('\0') != std::string_view::npos || !isValidUtf8(bytes);
}

// Opens `path` strictly beneath the folder `rootFd`: the kernel refuses a
// walk that leaves it, and with `noLinks` any link on the way, so what is
// opened is what was checked even when the tree changes meanwhile.
FileHandle openBeneathRootFolder(int rootFd, const std::string& path, bool noLinks) {
    // Starts zeroed because openat2 rejects a non-zero mode when no file is being created.
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging, and O_NOCTTY keeps a
    // terminal from becoming the daemon's own.
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (noLinks ? RESOLVE_NO_SYMLINKS : 0);
    for (;;) {
        const long fd = ::syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how);
        // A signal restarts the call. On any other failure the handle is empty and errno must
        // reach the caller unchanged, since raw tells a link on the way (ELOOP) from a missing
        // file by it.
        if (fd >= 0 || errno != EINTR) return FileHandle(static_cast<int>(fd));
    }
}

}  // namespace

// An opened root folder together with the identity it had then. It is handed out as a shared
// pointer to const, so a reader keeps its descriptor open even after the map entry has been
// replaced by a newer one.
struct FileService::HeldRootFolder {
    std::string path;  // the root's path as it was when the folder was opened
    std::string real;  // the real path of the folder then
    dev_t device = 0;
    ino_t inode = 0;
    FileHandle fd;
};

// Gives the cached folder while path, device and inode all still match, and otherwise opens and
// stores a new one. File calls run outside mutex_, so two callers may both open the folder; the
// later one stays in the map and each goes on with its own.
std::shared_ptr<const FileService::HeldRootFolder> FileService::heldRootFolder(const FileRoot& root) {
    // One stat tells whether the root's path still names the folder held;
    // a folder moved, replaced or re-pointed by a link is opened afresh.
    struct stat now {};
    if (::stat(root.path.c_str(), &now) == 0 && S_ISDIR(now.st_mode)) {
        std::scoped_lock lock(mutex_);
        if (const auto it = heldRoots_.find(root.id); it != heldRoots_.end() && it->second->path == root.path &&
                                                      it->second->device == now.st_dev && it->second->inode == now.st_ino)
            return it->second;
    }
    auto held = std::make_shared<HeldRootFolder>();
    held->path = root.path;
    held->real = rootRealPath(root);
    // O_PATH gives a handle that serves as the starting point for openat2 without needing read
    // permission on the folder. The path is already resolved, so O_NOFOLLOW refuses a link put in
    // place of its last part since.
    held->fd = FileHandle(::open(held->real.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!held->fd || ::fstat(held->fd.fd(), &st) != 0) throw DaemonError::notFound(root.path + " is gone");
    // Taken from the opened handle and not from the stat above, because the path may have been
    // pointed elsewhere between the two.
    held->device = st.st_dev;
    held->inode = st.st_ino;
    std::scoped_lock lock(mutex_);
    heldRoots_[root.id] = held;
    return held;
}

// The dereference holds because the overload below answers none only when it was given an etag to
// compare.
FileContent FileService::read(const std::string& root, const std::string& path) {
    return *read(root, path, std::nullopt);
}

// Answers none when the client's etag still fits. That is tried first from the memo by the file's
// stamp, without reading the content, and then by hashing the bytes read. mutex_ is taken just
// around the memo, not during file I/O.
std::optional<FileContent> FileService::read(const std::string& rootId, const std::string& path,
                                             const std::optional<std::string>& ifNoneMatch) {
    const ResolvedFile file = resolve(rootId, path);
    // Taken before the bytes are read. If the file changes in between, the memo holds the older
    // stamp, so the next request sees a difference and reads again instead of trusting a stale
    // etag.
    const std::optional<FileStamp> stamp = fileStamp(file.path);
    if (!stamp) throw DaemonError::notFound("no file " + path);
    const std::string key = FileReadMemo::key(rootId, path);
    if (ifNoneMatch) {
        std::scoped_lock lock(mutex_);
        if (memo_.unchanged(key, *ifNoneMatch, *stamp)) return std::nullopt;
    }
    const FileBytes bytes = FileBytes::read(file.path, FileContent::kMaxBytes);
    switch (bytes.outcome) {
        case FileBytes::Outcome::Missing: throw DaemonError::notFound("no file " + path);
        case FileBytes::Outcome::NotRegular: throw DaemonError::invalid(path + " is not a regular file");
        case FileBytes::Outcome::TooLarge: {
            {
                std::scoped_lock lock(mutex_);
                // No etag was computed for this content, so one remembered from when the file was
                // smaller must not answer a later request.
                memo_.forget(key);
            }
            // The size is raised to at least one byte over the limit, so the answer agrees with
            // tooLarge even if the measured size is lower.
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
        // The time of reading is converted to nanoseconds: 1,700 ms becomes 1,700,000,000.
        // Recording comes before the etag comparison below, so a file touched without a change of
        // content is remembered under its new stamp as well.
        memo_.record(key, {*stamp, etag, clock_.now().millisSinceEpoch * 1'000'000});
    }
    if (ifNoneMatch && *ifNoneMatch == etag) return std::nullopt;
    FileContent content{.root = rootId,
                        .path = path,
                        .size = static_cast<std::int64_t>(bytes.bytes.size()),
                        .modified = bytes.hasMtime ? millisOf(bytes.mtimeNanos) : std::nullopt,
                        .etag = etag};
    content.binary = looksBinary(bytes.bytes);
    // For binary content the text stays empty and the flag tells the client why.
    if (!content.binary) content.text = bytes.bytes;
    content.gitignored = isIgnored(file.root, file.rootReal, path);
    return content;
}

// Gives the bytes unchanged, binary or not. The checks and the read all work on one open
// descriptor, so a path swapped meanwhile cannot change which file is served.
std::string FileService::raw(const std::string& rootId, const std::string& path) {
    const FileRoot root = this->root(rootId);
    guardRelativePath(path, false);
    const std::shared_ptr<const HeldRootFolder> folder = heldRootFolder(root);

    // Most paths hold no link, and then the client's path is the real one
    // below the root; with a link on the way, the path is resolved and
    // checked first and its real path is opened, again refusing any link.
    std::string real = folder->real + "/" + path;
    FileHandle file = openBeneathRootFolder(folder->fd.fd(), path, true);
    // ELOOP is how the kernel reports a refused link; other errors end as not found below.
    if (!file && errno == ELOOP) {
        real = realPathInside(folder->real, path);
        if (real.empty()) throw DaemonError::notFound("no file " + path);
        if (real == folder->real) throw DaemonError::invalid(path + " is a directory");
        // The root prefix and its slash are cut off: with the root "/srv/api", the real path
        // "/srv/api/lib/a.txt" is opened as "lib/a.txt". A link that appears after the resolving
        // makes this open fail.
        file = openBeneathRootFolder(folder->fd.fd(), real.substr(folder->real.size() + 1), true);
    }
    if (!file) throw DaemonError::notFound("no file " + path);
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) throw DaemonError::notFound("no file " + path);
    // Comes before the directory check, so a Git folder itself is answered as forbidden and not as
    // a directory.
    if (isInsideGitFolder(real, folder->real, S_ISDIR(st.st_mode)))
        throw DaemonError::forbidden(path + std::string(kGitFolderSentence));
    if (S_ISDIR(st.st_mode)) throw DaemonError::invalid(path + " is a directory");

    FileBytes bytes = FileBytes::read(file.fd(), path, kMaxRawBytes);
    switch (bytes.outcome) {
        case FileBytes::Outcome::Missing: throw DaemonError::notFound("no file " + path);
        case FileBytes::Outcome::NotRegular: throw DaemonError::invalid(path + " is not a regular file");
        case FileBytes::Outcome::TooLarge: throw DaemonError::tooLarge(path + " is over 30 MB, not read");
        case FileBytes::Outcome::Read: break;
    }
    // A member of a local object is not moved implicitly on return; without std::move up to 30 MB
    // would be copied.
    return std::move(bytes.bytes);
}

// An existing file is replaced only if ifMatch equals the hash of its present content; a new one
// needs create and no ifMatch. After the atomic write the Git statuses, the file index and the
// symbol table are told, in that order, before the client gets its answer.
WriteFileResult FileService::write(const std::string& rootId, const WriteFileRequest& request, bool gitGuard) {
    const FileRoot root = this->root(rootId);
    const std::string& path = request.path;
    guardRelativePath(path, false);
    // The same limit as in read, so a file saved here can be opened again as text.
    if (static_cast<std::int64_t>(request.text.size()) > FileContent::kMaxBytes)
        throw DaemonError::invalid("over 2 MB, not written");
    const std::string rootReal = rootRealPath(root);
    const std::string real = realPathInside(rootReal, path);

    std::string target;
    std::optional<mode_t> permissions;
    if (!real.empty()) {
        struct stat st {};
        if (::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw DaemonError::invalid(path + " is a directory");
        // The hash of what is there now: read like any client read, so a
        // FIFO or device never stalls the write and a huge file is not read.
        const FileBytes current = FileBytes::read(real, FileContent::kMaxBytes);
        if (current.outcome == FileBytes::Outcome::NotRegular)
            throw DaemonError::invalid(path + " is not a regular file");
        // Applies even when create is set: creating never overwrites a file.
        if (!request.ifMatch) throw DaemonError::conflict(path + " already exists");
        // A file that has vanished or grown over the limit since the path was resolved also counts
        // as changed.
        if (current.outcome != FileBytes::Outcome::Read || contentETag(current.bytes) != *request.ifMatch)
            throw DaemonError::conflict(path + " changed on disk since it was opened");
        if (::stat(real.c_str(), &st) != 0)
            throw std::system_error(errno, std::generic_category(), "stat " + path);
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type: 0100755
        // becomes 0755. The replacement is written with these, so a script stays executable.
        permissions = st.st_mode & 07777;
        target = real;
    } else {
        if (!request.create) throw DaemonError::notFound("no file " + path);
        if (request.ifMatch) throw DaemonError::conflict(path + " was deleted since it was opened");
        const auto slash = path.rfind('/');
        // For "docs/new.md" the parent is the root's "docs"; for "new.md" it is the root itself.
        const std::string parentPath = slash == std::string::npos ? rootReal : rootReal + "/" + path.substr(0, slash);
        const std::string parent = realPathOrEmpty(parentPath);
        struct stat st {};
        // The parent must already exist as a folder, and with its links resolved it must lie
        // within the root. Missing folders are not created.
        if (parent.empty() || !isSameOrBelow(parent, rootReal) || ::stat(parent.c_str(), &st) != 0 ||
            !S_ISDIR(st.st_mode))
            throw DaemonError::invalid("no folder for " + path);
        if (isInsideGitFolder(parent, rootReal)) throw DaemonError::forbidden(path + std::string(kGitFolderSentence));
        target = (parent == "/" ? std::string() : parent) + "/" +
                 (slash == std::string::npos ? path : path.substr(slash + 1));
    }
    if (gitGuard) guardGitConfigWrite(target, rootReal, path);

    // New files get 0644.
    writeFileAtomically(target, request.text, permissions.value_or(0644));
    if (const auto statusesChanged = git().statusesChanged) statusesChanged();
    // The index learns of the file only where a walk would have listed it.
    const std::string relative = target.substr(rootReal.size() + (rootReal.ends_with('/') ? 0 : 1));
    // With the root "/srv/api" and the target "/srv/api/src/a.c" the relative path is "src/a.c".
    // It comes from the resolved target, so a file written through a link is entered under its
    // real place.
    index_->add(rootId, relative);
    // Answered only once the symbol table holds the new text, so a go to
    // definition right after a save sees it.
    if (const auto symbols = symbolIndex()) symbols->fileWritten(rootId, rootReal, relative);
    // The etag is the hash of the text sent, which the client can use as ifMatch for its next save
    // without reading the file again.
    return WriteFileResult{.etag = contentETag(request.text),
                           .size = static_cast<std::int64_t>(request.text.size()),
                           .modified = modifiedAt(target)};
}

// Ranks the paths of the index snapshot and opens no file itself. An unknown root throws even when
// the query is blank, as the lookup comes first.
std::vector<FileHit> FileService::find(const std::string& rootId, const std::string& query, std::int64_t limit) {
    const FileRoot root = this->root(rootId);
    const std::string trimmed(trimWhitespaceAndLineEnds(query));
    if (trimmed.empty()) return {};
    const std::string rootReal = rootRealPath(root);
    // A limit of 0 or less becomes 1, and 9,999 becomes 500.
    limit = std::clamp<std::int64_t>(limit, 1, kMaxFindLimit);
    const FileIndex::Snapshot snapshot = index_->snapshot(rootId, rootReal, root.isRepo);
    std::vector<FileHit> hits;
    for (auto& path : FileFinder::ranked(trimmed, *snapshot.paths, limit))
        hits.push_back(FileHit{.root = rootId, .path = std::move(path)});
    return hits;
}

// Narrows the snapshot's paths with the matcher's path rules first, so files the query leaves out
// are not handed to the searcher. The stop token is passed on so that a running search can be
// ended.
TextSearchResult FileService::search(const std::string& rootId, const TextSearchRequest& request,
                                     std::stop_token stop) {
    const FileRoot root = this->root(rootId);
    std::optional<TextMatcher> matcher;
    try {
        // Built inside the try so a bad query reaches the client as an invalid request; the
        // optional lets the matcher outlive that block.
        matcher.emplace(request.query);
    } catch (const APIError& e) {
        throw DaemonError::invalid(e.message);
    }
    const std::string rootReal = rootRealPath(root);
    const FileIndex::Snapshot snapshot = index_->snapshot(rootId, rootReal, root.isRepo);
    std::vector<std::string> paths;
    paths.reserve(snapshot.paths->size());
    for (const auto& candidate : *snapshot.paths)
        if (matcher->allows(candidate.path)) paths.push_back(candidate.path);
    const std::int64_t limit = std::clamp<std::int64_t>(request.limit, 1, TextSearch::kMaxLimit);
    return TextSearcher::search(rootId, rootReal, paths, *matcher, limit, stop);
}

}  // namespace tolvan
