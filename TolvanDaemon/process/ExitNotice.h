#pragma once
// A child's exit told to a thread that polls its output pipes: the exit
// watch posts the status and wakes an eventfd, so one poll waits for output
// and exit alike. Any thread.

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "TolvanDaemon/process/Child.h"

namespace tolvan {

class ExitNotice {
public:
    ExitNotice() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~ExitNotice() {
        if (fd_ >= 0) ::close(fd_);
    }
    ExitNotice(const ExitNotice&) = delete;
    ExitNotice& operator=(const ExitNotice&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    void post(ExitStatus status) {
        {
            std::scoped_lock lock(mutex_);
            status_ = status;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
    }

    std::optional<ExitStatus> take() {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
        std::scoped_lock lock(mutex_);
        return status_;
    }

private:
    int fd_;
    std::mutex mutex_;
    std::optional<ExitStatus> status_;  // guarded by mutex_
};

}  // namespace tolvan
