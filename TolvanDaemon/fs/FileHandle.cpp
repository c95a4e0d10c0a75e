#include "TolvanDaemon/fs/FileHandle.h"

#include <unistd.h>

#include <cerrno>

namespace tolvan {

void FileHandle::close() {
    // Linux frees the descriptor even when close reports EINTR, so it is
    // never retried (a retry could close a descriptor another thread opened).
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileHandle::readFirst(std::uint64_t bytes, std::string& into) const {
    into.resize(static_cast<std::size_t>(bytes));
    std::size_t at = 0;
    while (at < into.size()) {
        const ssize_t n = ::pread(fd_, into.data() + at, into.size() - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tolvan
