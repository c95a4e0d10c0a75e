/*
 * Looks after the file of a listening unix socket through three steps. prepare() runs before the
 * bind and clears a leftover socket, claim() runs after it and records the inode, and remove()
 * uses that inode at the end to delete only the same file.
 */
#include "TolvanDaemon/http/UnixSocketFile.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "TolvanCore/io/AtomicFile.h"

namespace tolvan {
namespace {

void replaceStaleSocket(const std::filesystem::path& path) {
    // lstat does not follow links, so a symbolic link, even one to a socket, is refused below as
    // not a socket.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw std::system_error(errno, std::generic_category(), "cannot inspect " + path.string());
    }
    if (!S_ISSOCK(st.st_mode))
        throw std::system_error(EEXIST, std::generic_category(), path.string() + " exists and is not a socket");

    // Non-blocking, so the probe cannot hang on a listener with a full backlog.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot probe " + path.string());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Fits because prepare() checked the length first; the zeroed struct supplies the terminator.
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Saved at once, because close() may overwrite errno.
    const int error = connected == 0 ? 0 : errno;
    ::close(fd);
    // EAGAIN: a listener whose backlog is full is still a listener.
    if (connected == 0 || error == EAGAIN || error == EINPROGRESS)
        throw std::system_error(EADDRINUSE, std::generic_category(), "another process answers on " + path.string());
    // ECONNREFUSED means the file has no listener, and ENOENT that it vanished since the lstat.
    // Other errors, such as EACCES, do not prove it stale, so the file stays.
    if (error != ECONNREFUSED && error != ENOENT)
        throw std::system_error(error, std::generic_category(), "cannot probe " + path.string());
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw std::system_error(errno, std::generic_category(), "cannot remove the stale socket " + path.string());
}

}  // namespace

void UnixSocketFile::prepare(const std::filesystem::path& path) {
    // Equal length is refused too, to leave room for the terminating zero: where sun_path has 108
    // bytes, 107 is the longest path.
    if (path.native().size() >= sizeof(sockaddr_un{}.sun_path))
        throw std::system_error(ENAMETOOLONG, std::generic_category(),
                                "the socket path is too long for a unix socket: " + path.string());
    if (path.has_parent_path()) ensureDirectory(path.parent_path(), 0700);
    replaceStaleSocket(path);
}

UnixSocketFile UnixSocketFile::claim(const std::filesystem::path& path) {
    // The folder is 0700 already; the mode keeps the socket private even if
    // the folder is opened up later.
    if (::chmod(path.c_str(), 0600) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot set " + path.string() + " to 0600");
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot inspect " + path.string());
    return UnixSocketFile(path, st.st_ino);
}

// Does not throw: a file already gone or a failed unlink is passed over silently.
void UnixSocketFile::remove() const {
    struct stat now {};
    if (::lstat(path_.c_str(), &now) == 0 && S_ISSOCK(now.st_mode) && now.st_ino == inode_) ::unlink(path_.c_str());
}

}  // namespace tolvan
