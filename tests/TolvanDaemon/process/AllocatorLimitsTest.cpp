#include "TolvanDaemon/process/AllocatorLimits.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanDaemon/box/StorageService.h"

namespace tolvan {
namespace {

// What a worker makes before it ends: `count` blocks of `size` bytes,
// written, and freed by the worker itself or, as a root's table is when the
// root is removed, by another thread after the worker has ended.
struct Work {
    const char* name;
    std::size_t size;
    int count;
    bool freedByOwner;
    // A block large enough for a mapping of its own came and went before the
    // limits were set, as in a process that read a big file first.
    bool largeBlockBeforeLimits = false;
};

// What the worker's arena keeps, in KB, once its blocks are freed and the
// allocator was trimmed, in a process where a large block was freed before
// (as one big file's text goes before a root's many trees).
std::optional<std::int64_t> keptAfterWorker(const Work& work) {
    if (work.largeBlockBeforeLimits) {
        void* early = std::malloc(24 << 20);
        std::memset(early, 1, 24 << 20);
        std::free(early);
    }
    setAllocatorLimits();
    void* large = std::malloc(16 << 20);
    std::memset(large, 1, 16 << 20);
    std::free(large);
    ::malloc_trim(0);
    // The list of blocks is resident before the count starts.
    std::vector<void*> blocks(static_cast<std::size_t>(work.count), nullptr);
    const std::optional<std::int64_t> before = StorageService::residentBytes();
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
    const std::optional<std::int64_t> after = StorageService::residentBytes();
    if (!before || !after) return std::nullopt;
    return (*after - *before) / 1024;
}

// Run in a child: the limits are the whole process's and stay.
std::optional<std::int64_t> keptInChild(const Work& work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::optional<std::int64_t> kept = keptAfterWorker(work);
        const ssize_t written = kept ? ::write(fds[1], &*kept, sizeof *kept) : 0;
        ::_exit(written == sizeof(std::int64_t) ? 0 : 1);
    }
    ::close(fds[1]);
    std::int64_t kept = 0;
    const bool read = ::read(fds[0], &kept, sizeof kept) == sizeof kept;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!read) return std::nullopt;
    return kept;
}

TEST(AllocatorLimits, AWorkersFreedMemoryLeavesTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own allocator holds freed blocks back to catch their
    // reuse; what is measured here is the C library's.
    GTEST_SKIP() << "built with AddressSanitizer, whose allocator replaces the C library's";
#endif
    // 16 MB each; a page or two of bookkeeping may stay.
    const Work works[] = {
        {"blocks of a file's text", 256 << 10, 64, true},
        {"small nodes", 48, (16 << 20) / 64, true},
        {"small nodes freed by another thread", 48, (16 << 20) / 64, false},
        {"names and texts freed by another thread", 200, (16 << 20) / 208, false},
        {"blocks of a file's text, limits set late", 256 << 10, 64, true, true},
        {"small nodes freed by another thread, limits set late", 48, (16 << 20) / 64, false, true},
    };
    for (const Work& work : works) {
        const std::optional<std::int64_t> kept = keptInChild(work);
        ASSERT_TRUE(kept) << work.name;
        EXPECT_LT(*kept, 2 * 1024) << work.name << ": " << *kept << " KB stayed";
    }
}

}  // namespace
}  // namespace tolvan
