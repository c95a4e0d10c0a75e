#pragma once
// Every descriptor this process may open taken, as in a program at its
// RLIMIT_NOFILE: the next open anywhere in the process fails with EMFILE, as
// the kernel fails it. The limit is lowered to just past the highest
// descriptor open and the gaps below it are filled; both come back when the
// value goes. The limit holds for every thread, so a test keeps other
// openers quiet meanwhile.

#include <sys/resource.h>

#include <vector>

namespace tolvan::testing {

class NoFreeDescriptors {
public:
    NoFreeDescriptors();
    ~NoFreeDescriptors();
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit before_{};
    std::vector<int> taken_;
};

}  // namespace tolvan::testing
