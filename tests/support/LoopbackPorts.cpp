#include "tests/support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tolvan::testing {
namespace {

// Below the ports the kernel hands to outgoing connections, and above the
// ones well-known services listen on.
constexpr std::uint16_t kLowestPort = 20000;
constexpr int kCandidates = 400;

std::mutex hookMutex;
std::function<void(std::uint16_t)> portPickedHook;

// The first port of the kernel's range for outgoing connections.
unsigned ephemeralLow() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned low = 0;
    return range >> low ? low : 32768;
}

// Whether nothing is bound to the port on any address. Binding the wildcard
// address without SO_REUSEADDR fails on any socket that holds the port,
// listening, connected or lingering in TIME_WAIT.
bool bindable(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A port the kernel picks, for when its range leaves none below it.
std::uint16_t kernelPickedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// The folder of lock files, shared by every user's tests: made sticky and
// writable by all, like the temporary folder it sits in. Not TMPDIR, which
// tests change for what they start.
std::string lockFolder() {
    const std::string folder = std::string(P_tmpdir) + "/tolvan-loopback-ports";
    if (::mkdir(folder.c_str(), 01777) == 0) ::chmod(folder.c_str(), 01777);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
    return folder;
}

// The lock of the port, held (an open file) or -1 when another holds it or
// it cannot be had. A lock dies with the process, so a killed test leaves
// none behind.
int lockPort(const std::string& folder, std::uint16_t port) {
    const std::string path = folder + "/" + std::to_string(port);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

LoopbackPortReservation::LoopbackPortReservation() {
    const std::string folder = lockFolder();
    if (folder.empty()) return;
    const unsigned high = ephemeralLow();
    std::random_device device;
    for (int tried = 0; tried < kCandidates; ++tried) {
        std::uint16_t candidate = 0;
        if (high > kLowestPort + 1000u)
            candidate = static_cast<std::uint16_t>(kLowestPort + device() % (high - kLowestPort));
        else candidate = kernelPickedPort();
        if (candidate == 0) continue;
        const int lock = lockPort(folder, candidate);
        if (lock < 0) continue;
        if (!bindable(candidate)) {
            ::close(lock);
            continue;
        }
        port_ = candidate;
        lock_ = lock;
        return;
    }
}

LoopbackPortReservation::~LoopbackPortReservation() {
    if (lock_ >= 0) ::close(lock_);
}

LoopbackPortReservation::LoopbackPortReservation(LoopbackPortReservation&& other) noexcept
    : port_(std::exchange(other.port_, 0)), lock_(std::exchange(other.lock_, -1)) {}

LoopbackPortReservation& LoopbackPortReservation::operator=(LoopbackPortReservation&& other) noexcept {
    if (this != &other) {
        if (lock_ >= 0) ::close(lock_);
        port_ = std::exchange(other.port_, 0);
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

std::uint16_t unusedLoopbackPort() {
    static std::mutex mutex;
    static std::vector<LoopbackPortReservation> held;
    LoopbackPortReservation reservation;
    const std::uint16_t port = reservation.port();
    if (port == 0) return 0;
    const std::lock_guard lock(mutex);
    held.push_back(std::move(reservation));
    return port;
}

bool loopbackAccepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

LoopbackPortReservation startOnReservedPort(const std::function<ServerStart(std::uint16_t)>& start,
                                            std::chrono::steady_clock::duration deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    std::string tried;
    for (int attempt = 0; attempt < kServerStartAttempts; ++attempt) {
        if (attempt > 0 && std::chrono::steady_clock::now() >= until) break;
        LoopbackPortReservation reservation;
        if (reservation.port() == 0) throw std::runtime_error("no free loopback port could be reserved");
        {
            std::function<void(std::uint16_t)> hook;
            {
                const std::lock_guard lock(hookMutex);
                hook = portPickedHook;
            }
            if (hook) hook(reservation.port());
        }
        if (start(reservation.port()) == ServerStart::Started) return reservation;
        tried += (tried.empty() ? "" : ", ") + std::to_string(reservation.port());
    }
    throw std::runtime_error("the server found every port it was given taken: " + tried);
}

void setPortPickedHook(std::function<void(std::uint16_t)> hook) {
    const std::lock_guard lock(hookMutex);
    portPickedHook = std::move(hook);
}

FirstPickTaken::FirstPickTaken() {
    setPortPickedHook([this](std::uint16_t port) {
        picks_.push_back(port);
        if (listener_ >= 0) return;
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0)
            throw std::runtime_error("could not take the picked port " + std::to_string(port));
    });
}

FirstPickTaken::~FirstPickTaken() {
    setPortPickedHook({});
    if (listener_ >= 0) ::close(listener_);
}

}  // namespace tolvan::testing
