/*
 * Drops the written bytes from the front of the view until none remain; empty input succeeds
 * without a write.
 */
#include "TolvanCore/io/WriteAll.h"

#include <errno.h>
#include <unistd.h>

namespace tolvan {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Retrying here could loop forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace tolvan
