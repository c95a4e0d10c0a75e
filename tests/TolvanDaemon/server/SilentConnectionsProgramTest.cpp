// The real tolvand program under a limit of 1,024 open files, flooded with as
// many TCP connections that never send a byte: the admin socket and a paired
// device are still answered, the device on a connection of its own over TCP.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "tests/TolvanDaemon/support/PairedPad.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// A fresh box holds a dozen descriptors of its own: the flood must pass the
// limit by itself.
constexpr int kOpenFileLimit = 1024;
constexpr int kSilentConnections = kOpenFileLimit;
// How long a door may take to answer once the flood is in. A door that the
// flood shut stays shut until the silent connections time out, minutes on;
// an open one answers at once, yet a loaded machine (the whole suite running
// in parallel) can hold a box's threads off the processors for a second.
constexpr int kAnswerMillis = 10'000;
// Only a hang reaches this.
constexpr int kStartHangMillis = 60'000;

// Fewer than the box's listen backlog of 256.
constexpr int kWave = 128;

// Connections the kernel holds for the box's TCP listener on 127.0.0.1:`port`
// until the box accepts them: the receive queue of a listening socket.
int waitingToBeTaken(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues;
        fields >> slot >> address >> remote >> state >> queues;
        if (address != local || state != "0A") continue;
        const std::size_t colon = queues.find(':');
        if (colon == std::string::npos) return 0;
        return static_cast<int>(std::stoul(queues.substr(colon + 1), nullptr, 16));
    }
    return 0;
}

int openDescriptors(pid_t pid) {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error))
        ++count;
    return count;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A connection begun without waiting for it to be taken.
Descriptor startConnect(const sockaddr* address, socklen_t length, int family) {
    Descriptor socket(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() >= 0) [[maybe_unused]]
        const int started = ::connect(socket.fd(), address, length);
    return socket;
}

bool waitFor(int fd, short events, int millis) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, millis) == 1 && (p.revents & events) != 0;
}

// The status line of the answer to `request`, when it comes within
// kAnswerMillis of sending it; none otherwise.
std::optional<std::string> answerWithin(Descriptor socket, const std::string& request) {
    if (socket.fd() < 0 || !waitFor(socket.fd(), POLLOUT, kAnswerMillis)) return std::nullopt;
    if (::send(socket.fd(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMillis);
    std::string got;
    while (got.find("\r\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitFor(socket.fd(), POLLIN, static_cast<int>(left.count()))) return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got.substr(0, got.find("\r\n"));
}

TEST(SilentConnectionsProgram, AFloodOfSilentConnectionsShutsNoDoor) {
    // This test holds the flood's descriptors itself.
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max < kSilentConnections + 256)
        GTEST_SKIP() << "the hard limit of open files is too low for the flood";
    own.rlim_cur = own.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);

    const struct Case {
        const char* name;
        const char* limit;  // the shell's ulimit option that sets kOpenFileLimit
    } cases[] = {
        // The box raises its soft limit to the hard one.
        {"a soft limit of 1024", "-Sn"},
        // No room to raise it: the caps and the reserve keep the doors open.
        {"a hard limit of 1024", "-n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const std::filesystem::path data = dir / "data";
        const std::string key = testing::writePairedPad(data);
        ensureDirectory(data / "sock", 0700);

        const std::uint16_t port = testing::unusedLoopbackPort();
        ASSERT_NE(port, 0);
        const int started = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(started, (data / "sock").c_str(), IN_CREATE);
        testing::ChildProgram box(
            "/bin/sh",
            {"-c", std::string("ulimit ") + c.limit + " " + std::to_string(kOpenFileLimit) + " && exec \"$0\" \"$@\"",
             TOLVAND_PROGRAM, "--host", "127.0.0.1", "--port", std::to_string(port), "--data", data.string()},
            dir / "daemon.log");
        const auto log = [&] { return readFileIfExists(dir / "daemon.log", 1 << 20).value_or(""); };
        // The agent socket is the last listener to start.
        while (!std::filesystem::exists(data / "sock" / "agent.sock")) {
            ASSERT_TRUE(waitFor(started, POLLIN, kStartHangMillis)) << "tolvand did not start: " << log();
            char events[4096];
            [[maybe_unused]] const auto got = ::read(started, events, sizeof events);
        }
        ::close(started);

        // The flood goes in waves smaller than the listener's backlog, each
        // once the box has taken the last one in, so no connection waits on
        // the kernel's retries; it ends early when the box holds as many
        // descriptors as it may, the doors then being shut.
        const sockaddr_in box4 = loopback(port);
        std::vector<Descriptor> silent;
        while (silent.size() < static_cast<std::size_t>(kSilentConnections)) {
            for (int i = 0; i < kWave && silent.size() < static_cast<std::size_t>(kSilentConnections); ++i)
                silent.push_back(startConnect(reinterpret_cast<const sockaddr*>(&box4), sizeof box4, AF_INET));
            const auto waveDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartHangMillis);
            while (waitingToBeTaken(port) > 0 && openDescriptors(box.pid()) < kOpenFileLimit)
                ASSERT_LT(std::chrono::steady_clock::now(), waveDeadline) << "the box stopped taking connections";
            if (openDescriptors(box.pid()) >= kOpenFileLimit) break;
        }

        sockaddr_un admin{};
        admin.sun_family = AF_UNIX;
        const std::string adminPath = (data / "sock" / "tolvand.sock").string();
        std::memcpy(admin.sun_path, adminPath.c_str(), adminPath.size() + 1);
        EXPECT_EQ(answerWithin(startConnect(reinterpret_cast<const sockaddr*>(&admin), sizeof admin, AF_UNIX),
                               "GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n"),
                  "HTTP/1.1 200 OK")
            << log();
        EXPECT_EQ(answerWithin(startConnect(reinterpret_cast<const sockaddr*>(&box4), sizeof box4, AF_INET),
                               "GET /v1/devices/self HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                   "\r\nAuthorization: Bearer " + key + "\r\n\r\n"),
                  "HTTP/1.1 200 OK")
            << log();
    }
}

}  // namespace
}  // namespace tolvan
