/*
 * A background thread polls the loopback listener and a wake pipe, and hands each accepted
 * connection to a child git process as its standard input and output. The child pids collect in
 * servers_ until the destructor, which stops the thread first and then kills and reaps them.
 */
#include "tests/TolvanDaemon/support/GitDaemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace tolvan::testing {

GitDaemon::GitDaemon(std::filesystem::path base) : base_(std::move(base)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("git daemon: no socket");
    // The port stays 0 here, so the kernel picks a free one; getsockname then writes the real
    // number back for port_.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("git daemon: cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    // Starts last, because serve() uses listener_ and wake_ without a lock.
    thread_ = std::thread([this] { serve(); });
}

GitDaemon::~GitDaemon() {
    const char stop = 0;
    (void)!::write(wake_[1], &stop, 1);
    // Joining before the closes keeps serve() from polling a closed or reused descriptor, and no
    // pid can be added after it.
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    const std::lock_guard lock(mutex_);
    // Children are reaped only here, so one that has already exited keeps its pid as a zombie and
    // the kill cannot hit an unrelated process.
    for (const pid_t pid : servers_) {
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
}

std::string GitDaemon::url(const std::string& name) const {
    return "git://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

void GitDaemon::serve() {
    const std::string basePath = "--base-path=" + base_.string();
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicates lack close-on-exec, so the child keeps the socket as 0 and 1 while the
        // original descriptor closes on exec.
        posix_spawn_file_actions_adddup2(&actions, connection, 0);
        posix_spawn_file_actions_adddup2(&actions, connection, 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {
            "git", "daemon", "--inetd", "--export-all", "--enable=receive-pack", "--informative-errors", basePath};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must stay unchanged until the spawn
        // returns.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int failed = ::posix_spawn(&pid, "/usr/bin/git", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(connection);
        if (failed != 0) continue;
        const std::lock_guard lock(mutex_);
        servers_.push_back(pid);
    }
}

}  // namespace tolvan::testing
