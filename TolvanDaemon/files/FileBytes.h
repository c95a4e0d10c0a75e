#pragma once
// Reading the bytes of a file a client named, without letting the file stall
// or swamp the box: opened non-blocking, so a FIFO or device inside a root
// cannot hang the caller; refused unless it is a regular file once open; and
// read to at most the cap plus one byte, so a file that grows past the cap
// while it is read is still seen as too large. Any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace tolvan {

struct FileBytes {
    enum class Outcome {
        Read,        // `bytes` holds the whole file
        TooLarge,    // the file is (or grew) larger than the cap; `bytes` is empty
        NotRegular,  // a folder, FIFO, device or socket
        Missing,     // it could not be opened (or its status read); `openError` says why
    };
    Outcome outcome = Outcome::Missing;
    int openError = 0;  // errno of the failed open (or its fstat), 0 when it opened
    std::string bytes;
    std::int64_t size = 0;  // as fstat reported it when opened
    std::int64_t mtimeNanos = 0;
    bool hasMtime = false;

    // Reads the file at `path` (links followed). A file of more than `cap`
    // bytes is answered TooLarge; `throwOnReadError` makes a failing read
    // throw std::system_error instead of keeping the bytes read so far.
    static FileBytes read(const std::string& path, std::int64_t cap, bool throwOnReadError = true);

    // The same for a file the caller has opened already (non-blocking, read
    // access); the caller keeps and closes `fd`. `path` only names the file
    // in a read error.
    static FileBytes read(int fd, const std::string& path, std::int64_t cap, bool throwOnReadError = true);
};

// The etag of bytes: their SHA-256 as 64 lower-case hex digits.
std::string contentETag(std::string_view bytes);

}  // namespace tolvan
