/*
 * Walks a path one folder at a time with openat and keeps each folder's descriptor, so later steps
 * act on the folders already opened even if a name is swapped meanwhile. Both open() and create()
 * go through walk(), which in create mode makes missing folders and stops before the last
 * component, leaving the file itself to create(). What was made is recorded as it happens; undo()
 * works back through that record using the held descriptors, so it has to run before close().
 */
#include "TolvanDaemon/fs/Beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"

namespace tolvan {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

template <class Call>
int retryingInterrupts(Call call) {
    int fd;
    do {
        fd = call();
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Empty pieces are dropped: "a//b/" gives "a" and "b", while "" and "/" give nothing.
std::vector<std::string> pieces(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) out.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace

Beneath Beneath::open(const std::filesystem::path& root, std::string_view path) { return walk(root, path, false); }

Beneath Beneath::create(const std::filesystem::path& root, std::string_view path, unsigned mode) {
    Beneath b = walk(root, path, true);
    b.fd_ = retryingInterrupts(
        [&] { return ::openat(b.dirs_.back(), b.name_.c_str(), kCreateFlags, static_cast<mode_t>(mode & 07777)); });
    if (b.fd_ < 0) {
        // Saved first because the system calls in undo() can overwrite errno. createdFile_ is
        // still false here, so undo() removes only the folders made and leaves an existing file
        // alone.
        const int error = errno;
        b.undo();
        if (error == EEXIST) throw DaemonError::conflict("it exists in the worktree now, not overwritten");
        if (error == ELOOP) throw DaemonError::invalid("it is a link");
        throw DaemonError::invalid(std::strerror(error));
    }
    b.createdFile_ = true;
    return b;
}

Beneath Beneath::walk(const std::filesystem::path& root, std::string_view path, bool creating) {
    Beneath b;
    const std::vector<std::string> parts = pieces(path);
    if (parts.empty()) throw DaemonError::invalid("empty path");
    // openat would take ".." up and out of the worktree; a NUL would cut the name short.
    for (const std::string& part : parts)
        if (part == "." || part == ".." || part.find('\0') != std::string::npos)
            throw DaemonError::invalid("invalid path: " + echoed(std::string(path)));
    b.name_ = parts.back();

    const int top = retryingInterrupts([&] { return ::open(root.c_str(), kFolderFlags); });
    if (top < 0) throw DaemonError::notFound("the worktree is gone");
    b.dirs_.push_back(top);

    // For "a/b/c.txt" this opens a and b, leaving dirs_ as root, a, b; a path of one piece skips
    // the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const char* piece = parts[i].c_str();
        int dir = retryingInterrupts([&] { return ::openat(b.dirs_.back(), piece, kFolderFlags); });
        if (dir < 0 && errno == ENOENT && creating) {
            // Only a folder made here is recorded. On EEXIST something else made it first, so
            // undo() must not remove it.
            if (::mkdirat(b.dirs_.back(), piece, 0755) == 0) {
                b.made_.push_back({b.dirs_.size() - 1, parts[i]});
            } else if (errno != EEXIST) {
                const int error = errno;
                b.undo();
                throw DaemonError::invalid(echoed(parts[i]) + " could not be made: " + std::strerror(error));
            }
            // Still opened without following links, so a link put at this name since mkdirat is
            // refused.
            dir = retryingInterrupts([&] { return ::openat(b.dirs_.back(), piece, kFolderFlags); });
        }
        if (dir < 0) {
            b.undo();
            throw DaemonError::invalid(echoed(parts[i]) + " is a link or not a folder");  // b closes what it holds
        }
        b.dirs_.push_back(dir);
    }
    if (creating) return b;

    b.fd_ = retryingInterrupts([&] { return ::openat(b.dirs_.back(), b.name_.c_str(), kReadFlags); });
    if (b.fd_ < 0) {
        const int error = errno;
        if (error == ELOOP) throw DaemonError::invalid("it is a link");
        throw DaemonError::invalid(std::strerror(error));
    }
    return b;
}

void Beneath::undo() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // The name is looked up in the held folder, so this works even after releaseFile() gave the
    // descriptor away. With the flag cleared, a second undo() cannot remove a later file of the
    // same name.
    if (createdFile_ && !dirs_.empty()) ::unlinkat(dirs_.back(), name_.c_str(), 0);
    createdFile_ = false;
    // Newest first, so a folder made inside another goes before its parent;
    // AT_REMOVEDIR leaves a folder that something else has filled meanwhile.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (it->at < dirs_.size()) ::unlinkat(dirs_[it->at], it->name.c_str(), AT_REMOVEDIR);
    made_.clear();
}

// The source is left with no descriptors and nothing to undo, so its destructor closes nothing
// that now belongs here.
Beneath::Beneath(Beneath&& other) noexcept
    : dirs_(std::exchange(other.dirs_, {})),
      made_(std::exchange(other.made_, {})),
      name_(std::move(other.name_)),
      createdFile_(std::exchange(other.createdFile_, false)),
      fd_(std::exchange(other.fd_, -1)) {}

Beneath& Beneath::operator=(Beneath&& other) noexcept {
    if (this != &other) {
        // Closes the old descriptors without undoing: a file or folder this value created before
        // stays on disk.
        close();
        dirs_ = std::exchange(other.dirs_, {});
        made_ = std::exchange(other.made_, {});
        name_ = std::move(other.name_);
        createdFile_ = std::exchange(other.createdFile_, false);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Beneath::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (int dir : dirs_) ::close(dir);
    dirs_.clear();
}

}  // namespace tolvan
