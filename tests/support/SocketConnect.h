#pragma once
// A blocking connect for test clients that a signal does not end. A connect
// waits for the server's answer (over TCP, or while a unix listener's queue
// is full), and a signal handler installed without SA_RESTART, such as
// libFuzzer's time-out alarm, cuts that wait short with EINTR. The attempt
// is not over then: on Linux, calling connect again on the same socket goes
// on waiting for its outcome, the way any interrupted blocking call resumes.

#include <sys/socket.h>

#include <cerrno>

namespace tolvan::testing {

// True once the socket is connected; false with errno set when the
// connection failed.
inline bool connectThroughSignals(int fd, const sockaddr* address, socklen_t length) {
    for (;;) {
        if (::connect(fd, address, length) == 0) return true;
        if (errno == EISCONN) return true;  // finished after the interruption
        if (errno != EINTR) return false;
    }
}

}  // namespace tolvan::testing
