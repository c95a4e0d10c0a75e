/*
 * Sets the immutable flag through the inode flag ioctls on construction and clears it on
 * destruction, but only if setting it had worked.
 */
#include "tests/support/ImmutableFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

namespace tolvan::testing {

ImmutableFile::ImmutableFile(std::filesystem::path path) : path_(std::move(path)) { marked_ = setFlag(true); }

ImmutableFile::~ImmutableFile() {
    if (marked_) setFlag(false);
}

bool ImmutableFile::setFlag(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Setting writes the whole flag word, so the other flags are read first and carried over.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace tolvan::testing
