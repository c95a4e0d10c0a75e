/*
 * Turns SIGINT into a callback on a separate thread. The constructor blocks the signal and opens
 * two descriptors, watch polls both, and the destructor writes to the second to end the loop. The
 * descriptors are opened before the thread starts and closed after it is joined, so it does not
 * poll a closed one.
 */
#include "TolvanDaemon/cli/InterruptWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace tolvan {

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // Blocked, not ignored: an ignored signal never reaches the signalfd.
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &interrupt, &previousMask_); error != 0)
        throw std::system_error(error, std::generic_category(), "cannot take over ctrl-c");
    signalFd_ = ::signalfd(-1, &interrupt, SFD_CLOEXEC);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || stopFd_ < 0) {
        // Saved first, because the calls to close may overwrite errno.
        const int error = errno;
        if (signalFd_ >= 0) ::close(signalFd_);
        if (stopFd_ >= 0) ::close(stopFd_);
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        throw std::system_error(error, std::generic_category(), "cannot watch for ctrl-c");
    }
    // Started last: both descriptors are ready, and the thread inherits the blocked SIGINT.
    thread_ = std::thread([this] { watch(); });
}

InterruptWatch::~InterruptWatch() {
    const std::uint64_t one = 1;
    // An eventfd takes an 8-byte count; a nonzero one makes it readable and wakes the poll, which
    // has no timeout.
    [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
    // Also waits for a running action to return.
    thread_.join();
    ::close(signalFd_);
    ::close(stopFd_);
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void InterruptWatch::watch() {
    pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // Checked before the signal, so a Ctrl-C that arrives together with the stop does not run
        // the action.
        if (ready < 0 || fds[1].revents != 0) return;
        if (fds[0].revents != 0) {
            signalfd_siginfo info{};
            // Consumes the signal; left unread, it would keep the descriptor readable and run the
            // action again and again.
            [[maybe_unused]] const auto got = ::read(signalFd_, &info, sizeof info);
            onInterrupt_();
        }
    }
}

}  // namespace tolvan
