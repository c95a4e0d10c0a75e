/*
 * Grows one buffer as bytes arrive and trims it to what was read, so a wrong size hint changes
 * only the number of reads and reallocations.
 */
#include "TolvanCore/io/BoundedRead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolvan {

BoundedRead readUpTo(int fd, std::size_t limit, std::size_t sizeHint) {
    constexpr std::size_t kFirstBuffer = 64 * 1024;
    BoundedRead out;
    std::size_t got = 0;
    out.bytes.resize(std::min(limit, sizeHint > 0 ? sizeHint : kFirstBuffer));
    while (got < limit) {
        // A full buffer must grow first: a read into zero bytes returns 0 and would pass for end
        // of file.
        if (got == out.bytes.size()) out.bytes.resize(std::min(limit, out.bytes.size() * 2 + 4096));
        const ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = errno;
            break;
        }
        if (n == 0) {
            out.ended = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    out.bytes.resize(got);
    return out;
}

}  // namespace tolvan
