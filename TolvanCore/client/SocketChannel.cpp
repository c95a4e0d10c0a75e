/*
 * Moves bytes over one connected socket, directly or through OpenSSL, on a descriptor that does
 * not block. An operation that cannot go on waits in poll for the direction it needs and is then
 * repeated. startTls comes before any TLS data: once it has set ssl_, writeAll and readSome go
 * through OpenSSL, which reaches the socket by the BIO functions below. handleTlsResult decides
 * between waiting and throwing.
 */
#include "TolvanCore/client/SocketChannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "TolvanCore/client/HttpTransport.h"

namespace tolvan {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::string systemText(int error) { return std::strerror(error); }

// OpenSSL's own socket BIO writes with write(), which raises SIGPIPE when the
// box has gone; this one sends with MSG_NOSIGNAL so a lost box is an error,
// not the end of the process.
int bioWrite(BIO* bio, const char* data, int size) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
    // A retry flag left from an earlier call would make a real failure look like a wait, so it is
    // cleared before each send.
    BIO_clear_retry_flags(bio);
    const ssize_t sent = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) BIO_set_retry_write(bio);
        return -1;
    }
    return static_cast<int>(sent);
}

int bioRead(BIO* bio, char* data, int size) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
    BIO_clear_retry_flags(bio);
    const ssize_t got = ::recv(fd, data, static_cast<std::size_t>(size), 0);
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) BIO_set_retry_read(bio);
        return -1;
    }
    return static_cast<int>(got);
}

// OpenSSL flushes the BIO during the handshake and takes a result of 0 as failure. Nothing is
// buffered here, so a flush succeeds at once; other commands answer 0.
long bioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int bioCreate(BIO* bio) {
    // OpenSSL refuses to read or write through a BIO that is not marked initialised.
    BIO_set_init(bio, 1);
    return 1;
}

const BIO_METHOD* socketBioMethod() {
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tolvan socket");
        BIO_meth_set_write(m, bioWrite);
        BIO_meth_set_read(m, bioRead);
        BIO_meth_set_ctrl(m, bioControl);
        BIO_meth_set_create(m, bioCreate);
        return m;
    }();
    return method;
}

bool isAddressLiteral(const std::string& host) {
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

std::string firstTlsErrorText() {
    // Takes the oldest queued error, the one nearest the cause, then empties the queue so that
    // later calls on this thread do not see the rest.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "the connection was closed";
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : "unknown error";
}

}  // namespace

bool waitForSocket(int fd, short events, std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd entry{fd, events, 0};
        // poll takes a negative time as no limit, so a deadline that has passed is raised to 0, a
        // plain check. With a timeout of 5000 ms and a signal after 1200 ms, the next round waits
        // 3800 ms.
        const auto waitMillis = std::clamp<std::int64_t>(left.count(), 0, std::numeric_limits<int>::max());
        const int ready = ::poll(&entry, 1, static_cast<int>(waitMillis));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;  // let the next call report the socket's own error
    }
}

SocketChannel::SocketChannel(int fd, std::chrono::milliseconds timeout) : fd_(fd), timeout_(timeout) {
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

SocketChannel::~SocketChannel() {
    // SSL_free also frees the BIO, which has no destroy function and so leaves the descriptor
    // open; it is closed once, afterwards.
    if (ssl_ != nullptr) SSL_free(ssl_);
    ::close(fd_);
}

void SocketChannel::waitFor(Wait what) {
    if (!waitForSocket(fd_, what == Wait::Readable ? POLLIN : POLLOUT, timeout_))
        throw TransportError("the request timed out");
}

// Returns only when the caller should repeat the same call; other outcomes throw. A TLS write can
// need a readable socket and a read a writable one, so the direction to wait for comes from
// OpenSSL, not from the caller.
void SocketChannel::handleTlsResult(int result, std::string_view step) {
    const int error = SSL_get_error(ssl_, result);
    // Callers set errno to 0 before the OpenSSL call, so 0 here means no system error was reported
    // and the message carries no reason.
    const int savedErrno = errno;
    switch (error) {
        case SSL_ERROR_WANT_READ: waitFor(Wait::Readable); return;
        case SSL_ERROR_WANT_WRITE: waitFor(Wait::Writable); return;
        case SSL_ERROR_SYSCALL:
            ERR_clear_error();
            throw TransportError("the connection was lost" +
                                 (savedErrno != 0 ? ": " + systemText(savedErrno) : std::string()));
        default: throw TransportError(std::string(step) + ": " + firstTlsErrorText());
    }
}

void SocketChannel::startTls(ssl_ctx_st* context, const std::string& serverName) {
    ssl_ = SSL_new(context);
    if (ssl_ == nullptr) throw TransportError("TLS handshake failed: " + firstTlsErrorText());
    BIO* bio = BIO_new(socketBioMethod());
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd_)));
    SSL_set_bio(ssl_, bio, bio);
    if (!serverName.empty() && !isAddressLiteral(serverName)) SSL_set_tlsext_host_name(ssl_, serverName.c_str());
    ERR_clear_error();
    for (;;) {
        errno = 0;
        const int result = SSL_connect(ssl_);
        if (result == 1) return;
        handleTlsResult(result, "TLS handshake failed");
    }
}

void SocketChannel::writeAll(std::string_view data) {
    while (!data.empty()) {
        if (ssl_ != nullptr) {
            std::size_t written = 0;
            errno = 0;
            // After a wait the loop calls again with the same pointer and length, as OpenSSL
            // demands for a repeated write; data moves on only by what was accepted.
            const int result = SSL_write_ex(ssl_, data.data(), data.size(), &written);
            if (result == 1) {
                data.remove_prefix(written);
                continue;
            }
            handleTlsResult(result, "the connection failed");
            continue;
        }
        const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitFor(Wait::Writable);
        } else if (errno != EINTR) {
            throw TransportError("the connection was lost: " + systemText(errno));
        }
    }
}

std::size_t SocketChannel::readSome(char* buffer, std::size_t size) {
    for (;;) {
        if (ssl_ != nullptr) {
            std::size_t got = 0;
            errno = 0;
            const int result = SSL_read_ex(ssl_, buffer, size, &got);
            if (result == 1) return got;
            // The peer's orderly TLS close is the end of the stream, while a connection that just
            // drops goes on to handleTlsResult and throws.
            if (SSL_get_error(ssl_, result) == SSL_ERROR_ZERO_RETURN) return 0;
            handleTlsResult(result, "the connection failed");
            continue;
        }
        const ssize_t got = ::recv(fd_, buffer, size, 0);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitFor(Wait::Readable);
        } else if (errno != EINTR) {
            throw TransportError("the connection was lost: " + systemText(errno));
        }
    }
}

}  // namespace tolvan
