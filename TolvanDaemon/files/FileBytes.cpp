/*
 * Reads a whole file into memory under a size cap and hashes bytes for an etag. The path overload
 * opens the file and hands the descriptor to the other overload, which judges it by fstat before
 * reading a byte. Expected refusals come back as an outcome; only a failing read can throw.
 */
#include "TolvanDaemon/files/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/text/HexString.h"
#include "TolvanDaemon/fs/FileHandle.h"

namespace tolvan {

FileBytes FileBytes::read(const std::string& path, std::int64_t cap, bool throwOnReadError) {
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file) {
        FileBytes missing;
        // The errno is picked up before any other system call can replace it.
        missing.openError = errno;
        // A socket cannot be opened at all, and is no regular file either.
        if (missing.openError == ENXIO) missing.outcome = Outcome::NotRegular;
        return missing;
    }
    return read(file.fd(), path, cap, throwOnReadError);
}

FileBytes FileBytes::read(int fd, const std::string& path, std::int64_t cap, bool throwOnReadError) {
    FileBytes result;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.openError = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.outcome = Outcome::NotRegular;
        return result;
    }
    result.size = st.st_size;
    // The cast comes first so the product is 64-bit: 2 s and 500 ns give 2,000,000,500.
    result.mtimeNanos = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    result.hasMtime = true;
    if (st.st_size > cap) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    // One byte past the cap tells a file that grew since fstat from one that
    // is exactly at the cap.
    const std::int64_t want = std::min<std::int64_t>(cap + 1, std::max<std::int64_t>(st.st_size + 1, 1));
    // With a cap of 100, a 10-byte file gives a want of 11 and a 100-byte file 101.
    BoundedRead read = readUpTo(fd, static_cast<std::size_t>(cap) + 1, static_cast<std::size_t>(want));
    if (read.error != 0 && throwOnReadError)
        throw std::system_error(read.error, std::generic_category(), "read " + path);
    result.bytes = std::move(read.bytes);
    const std::size_t have = result.bytes.size();
    // The count is what decides here: 101 bytes under a cap of 100 are dropped, whatever fstat
    // said.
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
