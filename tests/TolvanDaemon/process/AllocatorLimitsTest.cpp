#include "TolvanDaemon/process/AllocatorLimits.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

long residentKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// What a worker makes before it ends: `count` blocks of `size` bytes,
// written, and freed by the worker itself or, as a root's table is when the
// root is removed, by another thread after the worker has ended.
struct Work {
    const char* name;
    std::size_t size;
    int count;
    bool freedByOwner;
};

// What the worker's arena keeps, in KB, once its blocks are freed and the
// allocator was trimmed, in a process where a large block was freed before
// (as one big file's text goes before a root's many trees).
long keptAfterWorker(const Work& work) {
    setAllocatorLimits();
    void* large = std::malloc(16 << 20);
    std::memset(large, 1, 16 << 20);
    std::free(large);
    ::malloc_trim(0);
    // The list of blocks is resident before the count starts.
    std::vector<void*> blocks(static_cast<std::size_t>(work.count), nullptr);
    const long before = residentKB();
    std::thread worker([&work, &blocks] {
        for (void*& block : blocks) {
            block = std::malloc(work.size);
            std::memset(block, 1, work.size);
        }
        if (!work.freedByOwner) return;
        for (void*& block : blocks) std::free(std::exchange(block, nullptr));
    });
    worker.join();
    for (void* block : blocks) std::free(block);
    ::malloc_trim(0);
    return residentKB() - before;
}

// Run in a child: the limits are the whole process's and stay.
long keptInChild(const Work& work) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const long kept = keptAfterWorker(work);
        const ssize_t written = ::write(fds[1], &kept, sizeof kept);
        ::_exit(written == sizeof kept ? 0 : 1);
    }
    ::close(fds[1]);
    long kept = -1;
    if (::read(fds[0], &kept, sizeof kept) != sizeof kept) kept = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return kept;
}

TEST(AllocatorLimits, AWorkersFreedMemoryLeavesTheProcess) {
    // 16 MB each; a page or two of bookkeeping may stay.
    const Work works[] = {
        {"blocks of a file's text", 256 << 10, 64, true},
        {"small nodes", 48, (16 << 20) / 64, true},
        {"small nodes freed by another thread", 48, (16 << 20) / 64, false},
        {"names and texts freed by another thread", 200, (16 << 20) / 208, false},
    };
    for (const Work& work : works) {
        const long kept = keptInChild(work);
        ASSERT_GE(kept, 0) << work.name;
        EXPECT_LT(kept, 2 * 1024) << work.name << ": " << kept << " KB stayed";
    }
}

}  // namespace
}  // namespace tolvan
