#pragma once
// Lowers this process's file size limit (RLIMIT_FSIZE, as `ulimit -f` does)
// for as long as the value lives, then puts the old limit back. A write past
// it raises SIGXFSZ, which ends the process unless the test caught it the
// way the program does. The limit holds for every thread of the process, so
// a test keeps other writers quiet meanwhile.

#include <sys/resource.h>

#include <cstdint>

namespace tolvan::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

}  // namespace tolvan::testing
