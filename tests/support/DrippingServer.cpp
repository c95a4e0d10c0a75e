/*
 * Runs a TLS server on the loopback address that answers a request head and then drips body bytes
 * or stays silent until the client hangs up. One background thread takes connections one after
 * another. It counts heads sent and connections ended under a mutex, and the waiting methods watch
 * those counts through a condition variable. An event descriptor, polled beside the sockets, lets
 * the destructor wake the thread. A second type makes a certificate trusted for its lifetime
 * through an environment variable.
 */
#include "tests/support/DrippingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace tolvan::testing {
namespace {

void checkDripping(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

// Ignoring SIGPIPE holds for the whole process: a write to a client that has hung up then returns
// an error instead of ending the test.
DrippingServer::DrippingServer(const TestIdentity& identity, std::string head, Body body,
                               std::chrono::milliseconds interval)
    : head_(std::move(head)), body_(body), interval_(interval) {
    ::signal(SIGPIPE, SIG_IGN);
    tls_ = SSL_CTX_new(TLS_server_method());
    checkDripping(tls_ != nullptr && SSL_CTX_use_certificate(tls_, identity.certificate.get()) == 1 &&
                      SSL_CTX_use_PrivateKey(tls_, identity.key.get()) == 1,
                  "TLS setup");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    checkDripping(listenFd_ >= 0, "socket");
    // The port stays 0, so the kernel picks a free one, and getsockname reads it back after the
    // bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    checkDripping(::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    checkDripping(::listen(listenFd_, 16) == 0, "listen");
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    // The thread starts last because it uses the context and both descriptors set up above.
    thread_ = std::thread([this] { serve(); });
}

DrippingServer::~DrippingServer() {
    const std::uint64_t one = 1;
    // Nothing reads the event back, so the descriptor stays readable and every later poll sees the
    // stop too. The join must come before the closes, while the thread may still use these
    // descriptors.
    [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
    thread_.join();
    ::close(listenFd_);
    ::close(stopFd_);
    SSL_CTX_free(tls_);
}

// The length is just what the head announces. The dripping does not count against it and goes on
// until the client leaves or the server stops.
std::string DrippingServer::okHead(std::int64_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

bool DrippingServer::waitForHead(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    // Connections are served one at a time, so the counts differ by at most one, and a difference
    // means a client has its head and is still connected.
    return changed_.wait_for(lock, within, [this] { return heads_ > hangUps_; });
}

bool DrippingServer::waitForHangUp(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    // Without the first test, equal counts of zero would pass before any client had come.
    return changed_.wait_for(lock, within, [this] { return heads_ > 0 && hangUps_ == heads_; });
}

void DrippingServer::serve() {
    if (body_ == Body::NoHandshake) {
        // The kernel completes the connections; nobody takes them.
        pollfd stop{stopFd_, POLLIN, 0};
        while (::poll(&stop, 1, -1) < 0) {}
        return;
    }
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {}
        // The stop is looked at before the listening socket, so a waiting client cannot delay the
        // shutdown.
        if ((fds[1].revents & POLLIN) != 0) return;
        const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        serveOne(connection);
        ::close(connection);
    }
}

void DrippingServer::serveOne(int connection) {
    SSL* ssl = SSL_new(tls_);
    SSL_set_fd(ssl, connection);
    // Waits for the connection (true: readable) or one interval (false);
    // the server's stop ends the connection.
    bool stopped = false;
    // A timeout of -1 waits without limit. Hang-ups and errors count as readable, so the caller
    // goes on to a read that notices them.
    const auto wait = [&](int timeout) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        while (::poll(fds, 2, timeout) < 0) {}
        if ((fds[1].revents & POLLIN) != 0) stopped = true;
        return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    };
    if (SSL_accept(ssl) != 1) {
        // OpenSSL keeps its errors in a queue per thread, and leftovers could be mistaken for
        // errors of the next connection.
        ERR_clear_error();
        SSL_free(ssl);
        return;
    }
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        // Bytes OpenSSL has already decrypted no longer make the socket readable, so polling while
        // some are pending could wait for data that is already here.
        if (SSL_pending(ssl) == 0 && !wait(-1)) break;
        if (stopped) break;
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    if (!stopped && SSL_write(ssl, head_.data(), static_cast<int>(head_.size())) > 0) {
        {
            std::scoped_lock lock(mutex_);
            ++heads_;
        }
        changed_.notify_all();
        // With Drip and an interval of 200 ms, a byte goes out after each 200 ms without client
        // traffic. Otherwise the wait has no limit and returns false only on a stop, so the write
        // below is not reached.
        const int timeout = body_ == Body::Drip ? static_cast<int>(interval_.count()) : -1;
        for (;;) {
            if (wait(timeout)) {
                // The client says something only by hanging up.
                if (stopped || SSL_read(ssl, buffer, sizeof buffer) <= 0) break;
                continue;
            }
            if (stopped || SSL_write(ssl, "x", 1) <= 0) break;
        }
        ERR_clear_error();
        {
            std::scoped_lock lock(mutex_);
            // A connection ended by the server's own stop is counted as well, so each counted head
            // gets its matching end.
            ++hangUps_;
        }
        changed_.notify_all();
    }
    SSL_free(ssl);
}

TrustedIdentity::TrustedIdentity(const TestIdentity& identity) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tolvan-trust-XXXXXX";
    checkDripping(::mkdtemp(pattern) != nullptr, "mkdtemp");
    folder_ = pattern;
    pem_ = folder_ / "ca.pem";
    FILE* f = std::fopen(pem_.c_str(), "w");
    checkDripping(f != nullptr, "fopen");
    PEM_write_X509(f, identity.certificate.get());
    std::fclose(f);
    if (const char* old = std::getenv("SSL_CERT_FILE")) {
        hadOld_ = true;
        // The value is copied because the setenv below may invalidate the pointer getenv returned.
        old_ = old;
    }
    ::setenv("SSL_CERT_FILE", pem_.c_str(), 1);
}

TrustedIdentity::~TrustedIdentity() {
    // A variable that was unset before is removed again rather than left empty, since those are
    // different states.
    if (hadOld_) ::setenv("SSL_CERT_FILE", old_.c_str(), 1);
    else ::unsetenv("SSL_CERT_FILE");
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace tolvan::testing
