#include "TolvanCore/io/BoundedRead.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// A pipe whose write end is filled and closed before the read, so every
// read ends without waiting.
BoundedRead readOfWritten(const std::string& written, std::size_t limit, std::size_t hint = 0) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // Large enough for the biggest case, so the write never waits for a reader.
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    EXPECT_EQ(::write(fds[1], written.data(), written.size()), static_cast<ssize_t>(written.size()));
    ::close(fds[1]);
    BoundedRead read = readUpTo(fds[0], limit, hint);
    ::close(fds[0]);
    return read;
}

TEST(BoundedRead, ReadsToTheEndOrToTheLimitAndSaysWhich) {
    const std::string big(300 * 1024, 'x');
    const struct {
        const char* name;
        std::string written;
        std::size_t limit;
        std::size_t hint;
        std::string bytes;
        bool ended;
    } cases[] = {
        {"ends before the limit", "hello", 10, 0, "hello", true},
        {"stops at the limit", "hello world", 5, 0, "hello", false},
        {"nothing asked", "hello", 0, 0, "", false},
        {"an empty file", "", 10, 0, "", true},
        {"goes on past the hint", big, big.size() + 1, 10, big, true},
        {"a hint past the limit", "hello world", 5, 100, "hello", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundedRead read = readOfWritten(c.written, c.limit, c.hint);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.ended, c.ended);
        EXPECT_EQ(read.error, 0);
    }
}

TEST(BoundedRead, AFailedReadReportsItsErrno) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const BoundedRead read = readUpTo(fds[1], 10);  // the write end cannot be read
    EXPECT_EQ(read.error, EBADF);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_FALSE(read.ended);
    ::close(fds[0]);
    ::close(fds[1]);
}

std::atomic<int> boundedReadSignals{0};
void countBoundedReadSignal(int) { ++boundedReadSignals; }

// Signals that land while the read waits make it fail with EINTR (the
// handler is installed without SA_RESTART); the read is tried again and
// nothing is lost.
TEST(BoundedRead, ReadsOnWhenASignalInterruptsIt) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = countBoundedReadSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    boundedReadSignals = 0;
    const pthread_t reader = ::pthread_self();
    std::thread writer([&] {
        while (boundedReadSignals < 50) ::pthread_kill(reader, SIGUSR1);
        EXPECT_EQ(::write(fds[1], "done", 4), 4);
        ::close(fds[1]);
    });
    const BoundedRead read = readUpTo(fds[0], 100);
    writer.join();
    ::close(fds[0]);
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(read.bytes, "done");
    EXPECT_TRUE(read.ended);
}

}  // namespace
}  // namespace tolvan
