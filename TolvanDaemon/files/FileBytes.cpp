#include "TolvanDaemon/files/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "TolvanCore/text/HexString.h"
#include "TolvanDaemon/fs/FileHandle.h"

namespace tolvan {

FileBytes FileBytes::read(const std::string& path, std::int64_t cap, bool throwOnReadError) {
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file) return {};
    return read(file.fd(), path, cap, throwOnReadError);
}

FileBytes FileBytes::read(int fd, const std::string& path, std::int64_t cap, bool throwOnReadError) {
    FileBytes result;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return result;
    if (!S_ISREG(st.st_mode)) {
        result.outcome = Outcome::NotRegular;
        return result;
    }
    result.size = st.st_size;
    result.mtimeNanos = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    result.hasMtime = true;
    if (st.st_size > cap) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    // One byte past the cap tells a file that grew since fstat from one that
    // is exactly at the cap.
    const std::int64_t want = std::min<std::int64_t>(cap + 1, std::max<std::int64_t>(st.st_size + 1, 1));
    result.bytes.resize(static_cast<std::size_t>(want));
    std::size_t have = 0;
    for (;;) {
        if (have == result.bytes.size()) {
            if (static_cast<std::int64_t>(have) > cap) break;
            result.bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(cap) + 1, have * 2 + 4096));
        }
        const ssize_t n = ::read(fd, result.bytes.data() + have, result.bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (throwOnReadError) throw std::system_error(errno, std::generic_category(), "read " + path);
            break;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (static_cast<std::int64_t>(have) > cap) {
        result.bytes.clear();
        result.outcome = Outcome::TooLarge;
        return result;
    }
    result.bytes.resize(have);
    result.outcome = Outcome::Read;
    return result;
}

std::string contentETag(std::string_view bytes) { return sha256Hex(bytes); }

}  // namespace tolvan
