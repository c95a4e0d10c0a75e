/*
 * Carries one HTTP exchange over a freshly connected unix socket. perform encodes the request once
 * as a trial, then connect yields a descriptor that goes into a SocketChannel, and exchangeHttp
 * runs the exchange on it. Failures in connect surface as TransportError with the socket path in
 * the text. The object's fields are only read, so overlapping calls share no changing state.
 */
#include "TolvanCore/client/UnixSocketTransport.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TolvanCore/client/HttpWire.h"
#include "TolvanCore/client/SocketChannel.h"

namespace tolvan {

// One byte of sun_path is kept for the terminating NUL: on Linux it holds 108 bytes, so the
// longest path is 107.
const std::size_t UnixSocketTransport::kMaxPathBytes = sizeof(sockaddr_un::sun_path) - 1;

UnixSocketTransport::UnixSocketTransport(std::string socketPath, std::size_t maxAnswerBytes)
    : socketPath_(std::move(socketPath)), maxAnswerBytes_(maxAnswerBytes) {}

int UnixSocketTransport::connect(const HttpRequest& request) const {
    // Must come before the memcpy below, which would otherwise write past sun_path.
    if (socketPath_.size() > kMaxPathBytes) throw TransportError("socket path too long: " + socketPath_);
    // A NUL inside would name another socket than the path shown.
    if (socketPath_.find('\0') != std::string::npos)
        throw TransportError("no box at " + socketPath_ + ": " + std::strerror(EINVAL));
    // Zero-initialised, so the byte after the copied path is already its terminating NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw TransportError("no box at " + socketPath_ + ": " + std::strerror(errno));
    // A unix connect only waits when the box's backlog is full; the send
    // time-out bounds that wait, and the socket turns non-blocking afterwards.
    const auto millis = request.timeout.count();
    // 1500 ms becomes 1 s and 500000 µs. A time-out of 0 gives a zero timeval, which the socket
    // takes as no limit.
    timeval limit{static_cast<time_t>(millis / 1000), static_cast<suseconds_t>((millis % 1000) * 1000)};
    if (millis > 0 && limit.tv_sec == 0 && limit.tv_usec == 0) limit.tv_usec = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

    int result;
    do {
        // A signal during the wait starts the connect again, with the full time-out anew.
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        // A zero timeval removes the send time-out again. The caller owns the returned descriptor.
        const timeval none{};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
        return fd;
    }
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == ETIMEDOUT)
        throw TransportError("the box at " + socketPath_ + " does not take connections: " + std::strerror(error));
    throw TransportError("no box at " + socketPath_ + ": " + std::strerror(error));
}

// The result of the first encoding is discarded; anything it throws is thrown before a socket is
// opened.
HttpResponse UnixSocketTransport::perform(const HttpRequest& request) {
    (void)encodeHttpRequest(request, "localhost");
    SocketChannel channel(connect(request), request.timeout);
    return exchangeHttp(channel, request, "localhost", maxAnswerBytes_);
}

}  // namespace tolvan
