#include "TolvanDaemon/fs/FileHandle.h"

#include <unistd.h>

namespace tolvan {

void FileHandle::close() {
    // Linux frees the descriptor even when close reports EINTR, so it is
    // never retried (a retry could close a descriptor another thread opened).
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace tolvan
