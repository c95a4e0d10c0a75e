#include "TolvanCore/io/UsableProcessors.h"

#include <sched.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// The processors the test itself may use, in order.
std::vector<int> allowedProcessors() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    std::vector<int> out;
    if (::sched_getaffinity(0, sizeof mask, &mask) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &mask)) out.push_back(c);
    return out;
}

TEST(UsableProcessors, CountsTheAffinityMaskNotTheMachine) {
    const std::vector<int> allowed = allowedProcessors();
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(usableProcessors(), allowed.size());
    EXPECT_LE(usableProcessors(), std::max(1u, std::thread::hardware_concurrency()));

    // A thread held to fewer processors (as taskset holds a process) sees
    // only those, however many the machine has online.
    struct Case {
        std::size_t held;
    };
    for (const Case c : {Case{1}, Case{2}}) {
        if (c.held > allowed.size()) continue;
        SCOPED_TRACE(c.held);
        unsigned seen = 0;
        std::thread([&] {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            for (std::size_t i = 0; i < c.held; ++i) CPU_SET(allowed[i], &mask);
            ASSERT_EQ(::sched_setaffinity(0, sizeof mask, &mask), 0);
            seen = usableProcessors();
        }).join();
        EXPECT_EQ(seen, c.held);
    }
}

}  // namespace
}  // namespace tolvan
