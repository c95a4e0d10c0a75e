/*
 * Serves scripted answers from one background thread, one connection at a time and in order. The
 * constructors bind and listen before they start the thread, which then accepts, reads a request,
 * records it, waits while held and sends the answer. Waits on sockets also watch the eventfd
 * stopFd_, while a held answer waits on a condition variable, so stopping has to wake both. What
 * the thread records is shared with the test under mutex_. The free functions at the end help
 * tests to phrase requests and capture errors.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "TolvanCore/client/HttpTransport.h"

namespace tolvan::testing {
namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lowering keeps every offset, so a position found in the lowered copy fits the original head. The
// match is 17 characters long, line break included; after it stoul skips the space, so
// "Content-Length: 5" gives 5. Without the field the body counts as empty.
std::size_t contentLength(const std::string& head) {
    const std::string lower = lowered(head);
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::stoul(head.substr(at + 17));
}

// Reads errno, so call it directly after the system call it judges.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::vector<Answer> answers, const TestIdentity* identity)
    : answers_(std::move(answers)) {
    // The client may hang up while an answer is still being written.
    ::signal(SIGPIPE, SIG_IGN);
    if (identity != nullptr) {
        tls_ = SSL_CTX_new(TLS_server_method());
        check(tls_ != nullptr && SSL_CTX_use_certificate(tls_, identity->certificate.get()) == 1 &&
                  SSL_CTX_use_PrivateKey(tls_, identity->key.get()) == 1,
              "TLS setup");
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(listenFd_ >= 0, "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    check(::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    check(::listen(listenFd_, 16) == 0, "listen");
    // The address was bound with port 0, so the kernel chose one; it is read back here for port().
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    // Started last, because serve() uses the descriptors, the answers and the TLS context without
    // a lock.
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::LoopbackHttpServer(const std::string& socketPath, std::vector<Answer> answers)
    : answers_(std::move(answers)) {
    ::signal(SIGPIPE, SIG_IGN);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(listenFd_ >= 0, "socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused as well, which leaves room for the terminating zero
    // that address{} provides.
    if (socketPath.size() >= sizeof address.sun_path) throw std::runtime_error("test socket path too long");
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    check(::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    check(::listen(listenFd_, 16) == 0, "listen");
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { serve(); });
}

// The order matters: release() wakes a thread waiting on the condition variable, which doesn't
// watch stopFd_, and the eventfd wakes one waiting in poll(). Only after the join may the
// descriptors and the TLS context go.
LoopbackHttpServer::~LoopbackHttpServer() {
    release();
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    ::close(stopFd_);
    if (tls_ != nullptr) SSL_CTX_free(tls_);
}

std::vector<ReceivedRequest> LoopbackHttpServer::finish() {
    if (thread_.joinable()) thread_.join();
    std::scoped_lock lock(mutex_);
    return received_;
}

int LoopbackHttpServer::failedHandshakes() const {
    std::scoped_lock lock(mutex_);
    return failedHandshakes_;
}

void LoopbackHttpServer::hold() {
    std::scoped_lock lock(mutex_);
    held_ = true;
}

void LoopbackHttpServer::release() {
    {
        std::scoped_lock lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

// Each line in extraFields must bring its own line break, since the blank line follows directly:
// answer(200, "hi", "A: b\r\n") ends in "A: b\r\n\r\nhi".
std::string LoopbackHttpServer::answer(int status, const std::string& body, const std::string& extraFields) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraFields + "\r\n" + body;
}

// True when `fd` has data; false when the server was told to stop first.
bool LoopbackHttpServer::waitReadable(int fd) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {}
    // A stop wins even if fd has data too. The eventfd is never read, so once set it makes every
    // later wait return false. A hang-up on fd counts as readable, and the next read reports it.
    return (fds[1].revents & POLLIN) == 0;
}

void LoopbackHttpServer::serve() {
    // Each accepted connection uses up one answer, even when its TLS handshake fails or no full
    // request arrives.
    for (const Answer& answer : answers_) {
        if (!waitReadable(listenFd_)) return;
        const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        serveOne(connection, answer);
        ::close(connection);
    }
}

void LoopbackHttpServer::serveOne(int connection, const Answer& answer) {
    SSL* ssl = nullptr;
    const auto readSome = [&](char* buffer, int size) -> int {
        // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling for
        // them could wait forever.
        const bool buffered = ssl != nullptr && SSL_pending(ssl) > 0;
        if (!buffered && !waitReadable(connection)) return -1;
        return ssl != nullptr ? SSL_read(ssl, buffer, size) : static_cast<int>(::recv(connection, buffer, size, 0));
    };
    if (tls_ != nullptr) {
        ssl = SSL_new(tls_);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) != 1) {
            // OpenSSL's error queue belongs to the thread, so leftovers would reach the
            // connections served after this one.
            ERR_clear_error();
            SSL_free(ssl);
            std::scoped_lock lock(mutex_);
            ++failedHandshakes_;
            return;
        }
    }
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
        const int got = readSome(buffer, sizeof buffer);
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
        headEnd = data.find("\r\n\r\n");
    }
    if (headEnd != std::string::npos) {
        // The last read may already hold some of the body. With "ab" after the blank line and a
        // Content-Length of 5, the loop below fetches the other three bytes.
        ReceivedRequest request{data.substr(0, headEnd), data.substr(headEnd + 4)};
        const std::size_t wanted = contentLength(request.head);
        while (request.body.size() < wanted) {
            const int got = readSome(buffer, sizeof buffer);
            if (got <= 0) break;
            request.body.append(buffer, static_cast<std::size_t>(got));
        }
        std::scoped_lock lock(mutex_);
        received_.push_back(std::move(request));
    }
    {
        // The request is recorded by now and the lock was given up in between, so a test can hold
        // the answer and release it later.
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }
    if (answer) {
        if (ssl != nullptr) {
            SSL_write(ssl, answer->data(), static_cast<int>(answer->size()));
            SSL_shutdown(ssl);
        } else {
            ::send(connection, answer->data(), answer->size(), MSG_NOSIGNAL);
        }
    } else {
        // Passing stopFd_ as the descriptor too leaves the stop as the only event that ends this
        // wait.
        waitReadable(stopFd_);
    }
    // Frees the TLS state only; serve() closes the socket itself.
    if (ssl != nullptr) SSL_free(ssl);
}

std::string errorOf(HttpTransport& transport, const HttpRequest& request) {
    try {
        transport.perform(request);
    } catch (const TransportError& error) {
        return error.what();
    }
    return "no error";
}

std::string baseUrl(const LoopbackHttpServer& server, const char* scheme) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(server.port()) + "/";
}

std::string requestLine(const ReceivedRequest& request) { return request.head.substr(0, request.head.find("\r\n")); }

std::uint16_t closedPort() {
    // The socket stays open for the life of the process, so the port remains taken, and as it
    // never listens, connections to it are refused.
    static const int fd = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return s;
    }();
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// An exception of another type passes through to the test.
APIError failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const APIError& error) {
        return error;
    }
    return APIError("no_error", "");
}

}  // namespace tolvan::testing
