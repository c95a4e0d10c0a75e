#include "TolvanDaemon/process/FileSizeSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TolvanDaemon/process/Spawn.h"

extern char** environ;

namespace tolvan {
namespace {

std::string readAllFrom(int fd) {
    std::string out;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

// /proc/self/status of a program the box starts, read by the program itself.
std::string statusThroughSpawn() {
    Spawn::Result r = Spawn::run("/bin/cat", {"/proc/self/status"}, Spawn::Options{});
    std::string status = readAllFrom(r.output.fd());
    r.child->reap(true);
    return status;
}

// The same through a bare posix_spawn that resets nothing, as libraries in
// the desktop program start their helpers.
std::string statusThroughPlainSpawn() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char cat[] = "/bin/cat";
    char file[] = "/proc/self/status";
    char* argv[] = {cat, file, nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, cat, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string status = rc == 0 ? readAllFrom(fds[0]) : "";
    ::close(fds[0]);
    if (rc == 0) ::waitpid(pid, nullptr, 0);
    return status;
}

bool ignoresFileSizeSignal(const std::string& status) {
    const std::size_t at = status.find("SigIgn:\t");
    if (at == std::string::npos) return true;
    const std::uint64_t ignored = std::stoull(status.substr(at + 8, 16), nullptr, 16);
    return (ignored & (1ull << (SIGXFSZ - 1))) != 0;
}

// The box itself survives a write past its file size limit, while every
// program it starts, by its own spawn or by a library's, meets the limit as
// it would outside the box.
TEST(FileSizeSignal, CaughtInTheBoxAndAtItsDefaultInWhatItStarts) {
    struct sigaction previous {};
    ::sigaction(SIGXFSZ, nullptr, &previous);
    catchFileSizeSignal();
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    EXPECT_NE(now.sa_handler, SIG_IGN);

    const struct {
        const char* name;
        std::function<std::string()> status;
    } starters[] = {{"spawn", statusThroughSpawn}, {"plain posix_spawn", statusThroughPlainSpawn}};
    for (const auto& starter : starters) {
        SCOPED_TRACE(starter.name);
        const std::string status = starter.status();
        ASSERT_NE(status.find("SigIgn:\t"), std::string::npos) << status;
        EXPECT_FALSE(ignoresFileSizeSignal(status)) << status;
    }
    ::sigaction(SIGXFSZ, &previous, nullptr);
}

}  // namespace
}  // namespace tolvan
