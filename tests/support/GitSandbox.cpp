/*
 * Runs the real git as a child process and collects its exit code and both output streams. run()
 * does the work: it builds a complete environment and argument list, spawns git with three pipes
 * on its standard streams, then moves input and output through one poll loop until both outputs
 * end, and only then reaps the child. git() adds a test expectation on top of run(), and
 * makeRepo() goes through git(). The constructor has to create the home folder first, since the
 * environment of each run points there.
 */
#include "tests/support/GitSandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tolvan::testing {
namespace {

// Index 0 is the read end, 1 the write end. A closed end becomes -1, so closing twice is harmless
// and poll() skips the entry.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int i) {
        if (fds[i] >= 0) ::close(fds[i]);
        fds[i] = -1;
    }
};

}  // namespace

GitSandbox::GitSandbox() {
    std::filesystem::create_directories(root() / "home" / ".config");
    // git may stop reading its input early; the write then fails with EPIPE
    // instead of ending the test program.
    ::signal(SIGPIPE, SIG_IGN);
}

GitSandbox::Result GitSandbox::run(const std::filesystem::path& folder, const std::vector<std::string>& args,
                                   std::string_view input) const {
    const std::string home = (root() / "home").string();
    // This list replaces the test's own environment instead of adding to it, so a GIT_DIR set
    // around the tests doesn't reach git.
    std::vector<std::string> env = {
        "PATH=/usr/bin:/bin",
        "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/.config",
        "GIT_CONFIG_NOSYSTEM=1",
        "GIT_TERMINAL_PROMPT=0",
        "LC_ALL=C",
        "GIT_AUTHOR_NAME=Ada Lovelace",
        "GIT_AUTHOR_EMAIL=ada@example.org",
        "GIT_COMMITTER_NAME=Ada Lovelace",
        "GIT_COMMITTER_EMAIL=ada@example.org",
        "GIT_AUTHOR_DATE=@1714554000 +0000",
        "GIT_COMMITTER_DATE=@1714554000 +0000",
    };
    std::vector<std::string> argv = {"/usr/bin/git", "-C", folder.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    // The pointers borrow from the strings in argv, so argv must not change or go away before the
    // spawn.
    for (auto& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copies on 0, 1 and 2 without close-on-exec, while the pipe's own descriptors
    // vanish in git.
    posix_spawn_file_actions_adddup2(&actions, in.fds[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start git");
    // The parent gives up git's ends. If it kept the write ends of out and err, their reads would
    // never report the end.
    in.closeEnd(0);
    out.closeEnd(1);
    err.closeEnd(1);

    Result result;
    std::size_t written = 0;
    // With no input git sees the end of its standard input at once. Otherwise the pipe must not
    // block: a blocked write would stop the draining that git may be waiting for.
    if (input.empty()) in.closeEnd(1);
    else ::fcntl(in.fds[1], F_SETFL, O_NONBLOCK);
    // Feed and drain together, so a large input or output never deadlocks.
    while (out.fds[0] >= 0 || err.fds[0] >= 0) {
        std::array<pollfd, 3> polls{{{out.fds[0], POLLIN, 0}, {err.fds[0], POLLIN, 0}, {in.fds[1], POLLOUT, 0}}};
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A write may take only part: if 65536 of 100000 bytes go in, the next round offers the
        // remaining 34464.
        if (polls[2].revents != 0 && in.fds[1] >= 0) {
            const ssize_t n = ::write(in.fds[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) in.closeEnd(1);
        }
        for (int i = 0; i < 2; ++i) {
            Pipe& pipe = i == 0 ? out : err;
            // A hang-up without data also sets revents; the read then gives 0 and closes the end,
            // which is what finishes the loop.
            if (polls[i].revents == 0 || pipe.fds[0] < 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(pipe.fds[0], buffer, sizeof buffer);
            if (n > 0) (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) pipe.closeEnd(0);
        }
    }
    // Git may close both outputs while input is still open; without this it could wait for more
    // input and waitpid() would never return.
    in.closeEnd(1);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string GitSandbox::git(const std::filesystem::path& folder, const std::vector<std::string>& args,
                            std::string_view input) const {
    Result result = run(folder, args, input);
    std::string command = "git";
    for (const auto& a : args) command += " " + a;
    // The expectation doesn't stop the test, so the output is returned after a failure too.
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.err;
    return std::move(result.out);
}

std::filesystem::path GitSandbox::makeRepo(const std::string& name) const {
    const auto folder = root() / name;
    // The folder must exist before git starts, because -C changes into it.
    std::filesystem::create_directories(folder);
    git(folder, {"init", "-q", "-b", "main"});
    return folder;
}

void GitSandbox::write(const std::filesystem::path& folder, const std::string& relative, std::string_view text) {
    const auto path = folder / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace tolvan::testing
