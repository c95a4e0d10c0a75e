/*
 * Sends HTTP/1.1 requests one after another over a single open connection, which is TCP, TLS on
 * top of TCP, or a Unix socket. The three factories connect or throw; after that send() and
 * readMore() choose between the TLS and plain calls by whether ssl_ is set. buffer_ holds bytes
 * received but not yet used, and each answer must be taken out of it completely before the next
 * one is read. Body lengths come only from Content-Length. A status of 0 means the exchange
 * failed, possibly partway, so the connection should not be used again.
 */
#include "bench/support/HttpConnection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <openssl/ssl.h>

namespace tolvan::bench {

HttpConnection HttpConnection::tcp(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot connect to the box");
    }
    // This turns off Nagle's algorithm, which could hold back a small packet until earlier data is
    // acknowledged and so add delay to the measured times.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return HttpConnection(fd);
}

HttpConnection HttpConnection::tls(std::uint16_t port, ssl_ctx_st* context) {
    // From here `c` owns the socket and then the TLS state too, so its destructor releases both if
    // the handshake throws.
    HttpConnection c = tcp(port);
    c.ssl_ = SSL_new(context);
    SSL_set_fd(c.ssl_, c.fd_);
    if (SSL_connect(c.ssl_) != 1) throw std::runtime_error("no TLS handshake with the box");
    return c;
}

HttpConnection HttpConnection::unix(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the array leaves the last zero of the cleared address as
    // the terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot connect to the admin socket");
    }
    return HttpConnection(fd);
}

HttpConnection::HttpConnection(HttpConnection&& other) noexcept
    : fd_(other.fd_), ssl_(other.ssl_), buffer_(std::move(other.buffer_)) {
    // The moved-from object must give up both handles, or its destructor would close the
    // connection the new object uses.
    other.fd_ = -1;
    other.ssl_ = nullptr;
}

HttpConnection::~HttpConnection() {
    // SSL_set_fd leaves the descriptor with the caller, so freeing the TLS state does not close it
    // and the next line has to.
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
}

bool HttpConnection::send(const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        // One call may take only part of the text, so the loop continues from what has been sent.
        const ssize_t n = ssl_ ? SSL_write(ssl_, text.data() + sent, static_cast<int>(text.size() - sent))
                               : ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool HttpConnection::readHead(int& status, std::size_t& length) {
    std::size_t headEnd;
    // The head can arrive over several reads, or already be in the buffer. Bytes after the blank
    // line stay there as the start of the body.
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!readMore()) return false;
    std::string head = buffer_.substr(0, headEnd);
    buffer_.erase(0, headEnd + 4);
    status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    // Header names are case-insensitive, so one lowercase copy serves the search below.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    length = 0;
    // The leading line break ties the match to the start of a header line, so "x-content-length:"
    // is not taken. The searched text is 17 characters long, and strtoul skips the blanks after
    // it. Without the header the length stays 0 and the body counts as empty.
    if (const auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
    return true;
}

std::pair<int, std::string> HttpConnection::request(const std::string& method, const std::string& target,
                                                    const std::string& headers, const std::string& body) {
    // `headers` must be whole lines, each ending in CRLF, because the blank line that closes the
    // head is added right after them.
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!body.empty())
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n" + body;
    int status = 0;
    std::size_t length = 0;
    if (!send(text) || !readHead(status, length)) return {0, {}};
    while (buffer_.size() < length)
        if (!readMore()) return {0, {}};
    std::string answer = buffer_.substr(0, length);
    // Only this answer's bytes are removed; whatever follows belongs to the next one.
    buffer_.erase(0, length);
    return {status, std::move(answer)};
}

std::pair<int, std::size_t> HttpConnection::getDropping(const std::string& target, const std::string& headers) {
    int status = 0;
    std::size_t length = 0;
    if (!send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n") || !readHead(status, length))
        return {0, 0};
    // The body is thrown away piece by piece, so a large answer is never held in memory as a
    // whole, unlike in request().
    for (std::size_t left = length; left > 0;) {
        if (buffer_.empty() && !readMore()) return {0, 0};
        // The smaller number stops at the end of the body. With 100 bytes left and 300 buffered,
        // 100 go and 200 stay.
        const std::size_t take = std::min(left, buffer_.size());
        buffer_.erase(0, take);
        left -= take;
    }
    return {status, length};
}

bool HttpConnection::readMore() {
    char chunk[64 * 1024];
    const ssize_t n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
    // Zero means the peer closed and a negative number is an error. Callers treat both as a failed
    // answer, since they read only when bytes are still missing.
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

}  // namespace tolvan::bench
