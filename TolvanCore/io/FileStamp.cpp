/*
 * Takes all five fields from a single stat call, so they describe the same file even if the path
 * is replaced meanwhile.
 */
#include "TolvanCore/io/FileStamp.h"

#include <sys/stat.h>

namespace tolvan {

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    constexpr std::int64_t kNanos = 1'000'000'000;
    // Seconds are widened before the multiplication: 2 s and 5 ns become 2,000,000,005.
    return FileStamp{
        .device = static_cast<std::uint64_t>(st.st_dev),
        .inode = static_cast<std::uint64_t>(st.st_ino),
        .size = static_cast<std::int64_t>(st.st_size),
        .mtimeNanos = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanos + st.st_mtim.tv_nsec,
        .ctimeNanos = static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNanos + st.st_ctim.tv_nsec,
    };
}

}  // namespace tolvan
