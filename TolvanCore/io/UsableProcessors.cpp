/*
 * Counts the affinity mask first and falls back to the library's count.
 */
#include "TolvanCore/io/UsableProcessors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tolvan {

unsigned usableProcessors() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0) return static_cast<unsigned>(count);
    }
    // hardware_concurrency may return 0 when unknown, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tolvan
