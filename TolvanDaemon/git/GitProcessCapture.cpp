#include "TolvanDaemon/git/GitProcessCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>

#include "TolvanDaemon/process/ExitNotice.h"
#include "TolvanDaemon/process/ProcessExitWatch.h"
#include "TolvanDaemon/process/RunState.h"

namespace tolvan {
namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kChunk = 65536;
constexpr int kOutputPipeBytes = 1 << 20;
// After the exit, what git started may still hold the pipes open.
constexpr auto kDrain = 2s;
// Between SIGTERM and SIGKILL when the time limit ends a run.
constexpr auto kKillGrace = 2s;

void setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the
// box; it is blocked for this thread during the write and a pending one
// taken back.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    ssize_t n = 0;
    do {
        n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    const int err = errno;
    if (n < 0 && err == EPIPE && !wasPending) {
        const timespec zero{};
        while (::sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return n;
}

int millisUntil(SteadyClock::time_point when, SteadyClock::time_point now) {
    if (when <= now) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::min<long long>(ms, 60'000));
}

}  // namespace

GitRunner::Finished GitProcessCapture::run(const GitRunner::Launch& launch) {
    Spawn::Options options;
    options.environment = launch.environment;
    options.pipeInput = launch.input.has_value();
    options.pipeOutput = true;
    options.pipeErrors = true;
    options.newProcessGroup = true;
    options.newSession = launch.newSession;
    Spawn::Result spawned = Spawn::run(launch.program, launch.args, options);
    const std::shared_ptr<Child> child = spawned.child;

    auto notice = std::make_shared<ExitNotice>();
    try {
        if (!notice->ok()) throw std::system_error(errno, std::generic_category(), "eventfd");
        watchProcessExit(child, [notice](ExitStatus status) { notice->post(status); });
    } catch (...) {
        // Nothing could learn of its exit: end it here rather than leave it.
        child->signal(SIGKILL, true);
        child->reap(true);
        throw;
    }

    FileHandle& out = spawned.output;
    FileHandle& err = spawned.errors;
    FileHandle& in = spawned.input;
    setNonBlocking(out.fd());
    setNonBlocking(err.fd());
    // Room for git to write on while a reader that handles the output as it
    // comes is busy with the last piece; the system's own size when refused.
    if (launch.onOutput) ::fcntl(out.fd(), F_SETPIPE_SZ, kOutputPipeBytes);
    if (in) setNonBlocking(in.fd());
    std::size_t written = 0;
    if (in && launch.input->empty()) in.close();

    // Output handed over piece by piece is not kept as well.
    RunState state(launch.maxBytes, !launch.onOutput);
    const SteadyClock::time_point start = SteadyClock::now();
    const SteadyClock::time_point deadline =
        start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(launch.timeout));
    std::optional<SteadyClock::time_point> killAt;
    bool killed = false;
    std::optional<SteadyClock::time_point> drainUntil;
    // Output handed over as it comes is read a pipe's worth at a time:
    // git writes a large status in one burst, and fewer, larger reads keep up
    // with it at less cost.
    const std::size_t bufferBytes = launch.onOutput ? static_cast<std::size_t>(kOutputPipeBytes) : kChunk;
    const std::unique_ptr<char[]> buffer(new char[bufferBytes]);

    auto readInto = [&](FileHandle& pipe, bool isOutput) {
        ssize_t n = 0;
        do {
            n = ::read(pipe.fd(), buffer.get(), isOutput ? bufferBytes : kChunk);
        } while (n < 0 && errno == EINTR);
        if (n < 0 && errno == EAGAIN) return;
        const std::string_view bytes(buffer.get(), n > 0 ? static_cast<std::size_t>(n) : 0);
        if (isOutput) {
            if (state.appendOutput(bytes)) {
                // Past the cap: git is stopped, and whatever it writes next
                // finds no reader.
                pipe.close();
                child->signal(SIGTERM, false);
            } else if (n <= 0) {
                pipe.close();
            } else if (launch.onOutput) {
                launch.onOutput(bytes);
            }
        } else {
            state.appendErrors(bytes);
            if (n <= 0) pipe.close();
        }
    };

    while (!state.canFinish()) {
        std::array<pollfd, 4> fds{};
        std::size_t count = 0;
        int outSlot = -1, errSlot = -1, inSlot = -1, exitSlot = -1;
        if (!state.outDone() && out) {
            outSlot = static_cast<int>(count);
            fds[count++] = {out.fd(), POLLIN, 0};
        }
        if (!state.errDone() && err) {
            errSlot = static_cast<int>(count);
            fds[count++] = {err.fd(), POLLIN, 0};
        }
        if (in) {
            inSlot = static_cast<int>(count);
            fds[count++] = {in.fd(), POLLOUT, 0};
        }
        if (!state.status()) {
            exitSlot = static_cast<int>(count);
            fds[count++] = {notice->fd(), POLLIN, 0};
        }

        SteadyClock::time_point now = SteadyClock::now();
        SteadyClock::time_point wake = now + 60s;
        if (!state.timedOut()) wake = std::min(wake, deadline);
        if (killAt && !killed) wake = std::min(wake, *killAt);
        if (drainUntil) wake = std::min(wake, *drainUntil);
        const int rc = ::poll(fds.data(), count, millisUntil(wake, now));
        if (rc < 0 && errno != EINTR && !state.status()) {
            // The pipes cannot be watched any more: end the run's processes
            // and wait only for the reaping.
            child->signal(SIGKILL, true);
            state.stopReading();
            pollfd exitFd{notice->fd(), POLLIN, 0};
            while (!state.status() && ::poll(&exitFd, 1, 1000) >= 0) {
                if (std::optional<ExitStatus> status = notice->take()) state.processExited(*status);
            }
            break;
        }

        if (rc > 0) {
            if (outSlot >= 0 && fds[outSlot].revents != 0) readInto(out, true);
            if (errSlot >= 0 && fds[errSlot].revents != 0) readInto(err, false);
            if (inSlot >= 0 && fds[inSlot].revents != 0) {
                const std::string& input = *launch.input;
                const ssize_t n = (fds[inSlot].revents & (POLLERR | POLLHUP)) != 0
                                      ? -1
                                      : writeWithoutSigpipe(in.fd(), input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // A failed write (git stopped reading) is not the run's
                // failure; git's own answer tells what happened.
                if ((n < 0 && errno != EAGAIN) || written >= input.size()) in.close();
            }
            if (exitSlot >= 0 && fds[exitSlot].revents != 0) {
                if (std::optional<ExitStatus> status = notice->take()) {
                    state.processExited(*status);
                    drainUntil = SteadyClock::now() + kDrain;
                    // The exit closes git's end of its standard input.
                    in.close();
                }
            }
        }

        now = SteadyClock::now();
        if (!state.timedOut() && !state.status() && now >= deadline) {
            state.markTimedOut();
            out.close();
            err.close();
            in.close();
            child->signal(SIGTERM, true);
            killAt = now + kKillGrace;
        }
        if (killAt && !killed && !state.status() && now >= *killAt) {
            child->signal(SIGKILL, true);
            killed = true;
        }
        if (drainUntil && now >= *drainUntil) state.stopReading();
    }

    GitRunner::Finished finished;
    finished.truncated = state.truncated();
    finished.timedOut = state.timedOut();
    finished.status = state.status().value_or(ExitStatus{-1, false});
    finished.output = state.takeOutput();
    finished.errors = state.takeErrors();
    return finished;
}

}  // namespace tolvan
