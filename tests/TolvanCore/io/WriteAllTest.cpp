#include "TolvanCore/io/WriteAll.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// More than a pipe holds at once, so the writes are cut short and resumed.
TEST(WriteAll, GivesAPipeEveryByteInOrder) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string bytes(200 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    std::string got;
    bool wrote = false;
    {
        std::jthread writer([&] {
            wrote = writeAll(fds[1], bytes);
            ::close(fds[1]);
        });
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    EXPECT_TRUE(wrote);
    EXPECT_EQ(got, bytes);
}

// The refusals keep the kernel's reason in errno for the caller's message.
TEST(WriteAll, SaysWhyADescriptorTookNoMore) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    errno = 0;
    EXPECT_FALSE(writeAll(full, "bytes"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);

    errno = 0;
    EXPECT_FALSE(writeAll(-1, "bytes"));
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(writeAll(-1, ""));
}

}  // namespace
}  // namespace tolvan
