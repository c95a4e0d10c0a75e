#include "tests/support/SocketConnect.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

void ignoreConnectSignal(int) {}

// Whether the thread is inside the connect system call, waiting.
bool threadWaitsInConnect(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return in >> number && number == SYS_connect;
}

sockaddr_un connectTestAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// A unix listener whose queue is full makes a blocking connect wait; a signal
// whose handler does not ask for restarts interrupts that wait, and the
// connect must still end connected once the listener takes it.
TEST(SocketConnect, ASignalDuringTheWaitDoesNotEndTheConnect) {
    testing::TempDir dir;
    const sockaddr_un address = connectTestAddress((dir.path() / "s.sock").string());
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listener, raw, sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    const int first = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(first, raw, sizeof address), 0);  // fills the queue

    struct sigaction interrupt {
    }, before{};
    interrupt.sa_handler = ignoreConnectSignal;  // no SA_RESTART, as libFuzzer's alarm
    sigemptyset(&interrupt.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &before), 0);

    const int second = ::socket(AF_UNIX, SOCK_STREAM, 0);
    std::atomic<pid_t> waiter{0};
    std::atomic<bool> connected{false};
    std::thread client([&] {
        waiter = static_cast<pid_t>(::syscall(SYS_gettid));
        connected = testing::connectThroughSignals(second, raw, sizeof address);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waiter == 0 || !threadWaitsInConnect(waiter)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the client never waited in connect";
        std::this_thread::yield();
    }
    ASSERT_EQ(::pthread_kill(client.native_handle(), SIGUSR1), 0);
    // Taking the first connection makes room for the second.
    const int accepted = ::accept(listener, nullptr, nullptr);
    client.join();
    EXPECT_TRUE(connected);
    ASSERT_EQ(::fcntl(listener, F_SETFL, O_NONBLOCK), 0);  // a missing connection must not hang the test
    const int secondAccepted = ::accept(listener, nullptr, nullptr);
    EXPECT_GE(secondAccepted, 0) << "the listener holds no second connection";

    ::sigaction(SIGUSR1, &before, nullptr);
    for (const int fd : {listener, first, second, accepted, secondAccepted})
        if (fd >= 0) ::close(fd);
}

}  // namespace
}  // namespace tolvan
