/*
 * Starts a program with its standard streams redirected and lets a test talk to it line by line.
 * Without a file size limit the start goes through posix_spawn, with one through fork and exec;
 * both use the same pipes, arguments and filtered environment. Output gathers in one buffer that
 * the reading methods fill through a shared poll-and-read step and then cut from, so they can be
 * mixed without losing bytes. The process id and descriptors use -1 for "none", which is how
 * moving, waiting and closing tell the destructor what is left to do.
 */
#include "tests/support/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

extern char** environ;

namespace tolvan::testing {
namespace {

// Only a hang reaches this: every wait ends on an event of the program.
constexpr int kHangMillis = 60'000;

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& errorFile, Input input,
                           std::optional<std::uint64_t> fileSizeLimit) {
    int out[2];
    // Without an input pipe both ends stay -1, and the later closes skip them.
    int in[2] = {-1, -1};
    // Close-on-exec leaves the program with just the copies made at 0, 1 and 2. If it also
    // inherited the write end of its own input pipe, it would never see that input end.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (input == Input::Pipe && ::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    out_ = out[0];
    in_ = in[1];

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must not change or go away until the
    // program has started.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The entries still point into this process's own environment. The list is built before the
    // fork, since allocating memory in the child is not safe when the parent has other threads.
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("TOLVAN_SOCKET=") || entry.starts_with("TOLVAN_AGENT_SOCKET=")) continue;
        envp.push_back(*e);
    }
    envp.push_back(nullptr);

    int error = 0;
    if (fileSizeLimit) {
        // posix_spawn cannot set a limit in the child alone: a fork can,
        // calling only what is safe between fork and exec.
        const pid_t pid = ::fork();
        // A failure in this branch can reach the test only as exit status 127, not as an exception
        // from the constructor.
        if (pid == 0) {
            const int inFd = input == Input::Pipe ? in[0] : ::open("/dev/null", O_RDONLY);
            const int errFd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            rlimit limit{};
            if (inFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(errFd, 2) < 0 ||
                ::getrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
            // Only the soft limit is replaced; the hard limit read above stays as it was, and a
            // soft limit above it makes setrlimit fail.
            limit.rlim_cur = static_cast<rlim_t>(*fileSizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
            ::signal(SIGXFSZ, SIG_DFL);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        // errno is saved at once, because the closes below may change it.
        if (pid < 0) error = errno;
        pid_ = pid;
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input == Input::Pipe) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // Opened for appending, so several runs can share one error file without wiping each
        // other's messages.
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    // The parent drops the child's ends. If it kept the write end of the output pipe, reading
    // would never reach the end of the output.
    if (in[0] >= 0) ::close(in[0]);
    ::close(out[1]);
    if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
}

// The source is left with -1 everywhere, so its destructor neither closes the descriptors nor
// kills the program now owned here.
ChildProgram::ChildProgram(ChildProgram&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      in_(std::exchange(other.in_, -1)),
      out_(std::exchange(other.out_, -1)),
      buffer_(std::move(other.buffer_)) {}

ChildProgram::~ChildProgram() {
    if (in_ >= 0) ::close(in_);
    // After wait() or a move the id is -1, and kill with -1 would signal every process this user
    // may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

void ChildProgram::send(const std::string& line) {
    const std::string bytes = line + "\n";
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(in_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) throw std::runtime_error("the program stopped reading");
        sent += static_cast<std::size_t>(n);
    }
}

// The program sees the end of its input once this end is closed. A second call does nothing, and
// neither does the destructor's close.
void ChildProgram::closeInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

// With "ab\ncd" buffered this returns "ab" and keeps "cd"; if the output then ends, the next call
// returns "cd" and the one after that none.
std::optional<std::string> ChildProgram::line() {
    for (;;) {
        if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
            std::string text = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return text;
        }
        if (!readMore()) {
            if (buffer_.empty()) return std::nullopt;
            return std::exchange(buffer_, {});
        }
    }
}

std::vector<std::string> ChildProgram::linesThrough(std::string_view prefix) {
    std::vector<std::string> lines;
    while (auto text = line()) {
        lines.push_back(*text);
        if (text->starts_with(prefix)) return lines;
    }
    // The test is marked as failed but goes on, with the lines read so far to look at.
    ADD_FAILURE() << "no line starting with " << prefix;
    return lines;
}

std::string ChildProgram::rest() {
    while (readMore()) {}
    return std::exchange(buffer_, {});
}

// Output is not read here, so a program that may fill the pipe needs rest() first, or both sides
// wait for each other. Clearing the id keeps the destructor from signalling a process that has
// since been given the same number.
int ChildProgram::wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProgram::readMore() {
    pollfd fd{out_, POLLIN, 0};
    // poll also returns when the program closes its output; the read below then gives 0, which
    // means the end and not a hang.
    if (::poll(&fd, 1, kHangMillis) != 1) throw std::runtime_error("the program wrote nothing for a minute");
    char chunk[65536];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

}  // namespace tolvan::testing
