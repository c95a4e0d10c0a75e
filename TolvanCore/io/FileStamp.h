#pragma once
// The identity and version of a file as stat reports it. Two stamps are equal
// only when all five fields are, so a file replaced, grown or touched behind a
// cache's back gets a new stamp. Plain value.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tolvan {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;        // bytes
    std::int64_t mtimeNanos = 0;  // since 1970
    std::int64_t ctimeNanos = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (links followed); none when stat fails.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

}  // namespace tolvan
