#pragma once
// What one configuration file looked like when a scan was made, so a cached
// scan can be confirmed without running git. Plain value.

#include <cstdint>
#include <string>

namespace tolvan {

struct ConfigFileStamp {
    std::string path;
    bool exists = false;      // the path could be examined (links followed)
    std::uint64_t inode = 0;  // 0 when it does not exist
    std::int64_t size = 0;    // of a regular file; else 0
    double mtime = 0;         // seconds since 1970 with nanoseconds; 0 unless a regular file
    double ctime = 0;

    bool operator==(const ConfigFileStamp&) const = default;

    // The file's stamp now.
    static ConfigFileStamp of(const std::string& path);
};

}  // namespace tolvan
