#pragma once
// One bounded read of a file descriptor: reads until end of file or until
// `limit` bytes are in, whichever comes first, retrying every read that a
// signal interrupted. A failed read ends it with the errno it set; what was
// read before stays. Blocks as the descriptor's reads do; any thread.

#include <cstddef>
#include <string>

namespace tolvan {

struct BoundedRead {
    std::string bytes;   // at most `limit` bytes
    bool ended = false;  // a read said end of file (not when the limit stopped it first)
    int error = 0;       // errno of the read that failed; 0 when none did
};

// `sizeHint` (a file's size, say) sizes the first buffer; reading goes on
// past it, up to `limit`, for a file that grew.
BoundedRead readUpTo(int fd, std::size_t limit, std::size_t sizeHint = 0);

}  // namespace tolvan
