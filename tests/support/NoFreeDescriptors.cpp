/*
 * Uses up the process's descriptors: the constructor lowers the limit and opens /dev/null until
 * that fails, and the destructor closes those and restores the limit.
 */
#include "tests/support/NoFreeDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace tolvan::testing {

NoFreeDescriptors::NoFreeDescriptors() {
    ::getrlimit(RLIMIT_NOFILE, &before_);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit lowered = before_;
    // The limit is a count: with 9 as highest, it becomes 10 and allows 0 to 9.
    lowered.rlim_cur = static_cast<rlim_t>(highest) + 1;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
}

NoFreeDescriptors::~NoFreeDescriptors() {
    for (const int fd : taken_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &before_);
}

}  // namespace tolvan::testing
