/*
 * Speaks HTTP/1.1 to a server on this machine over TCP, a Unix socket or TLS, using blocking
 * calls. A request is built as text and sent whole; the answer is then read head first, and the
 * head decides how the body is read. Bytes that arrive ahead of need wait in buffer_, which the
 * line and body readers drain before they turn to the socket, so answers on one connection must be
 * read in order and to their end. Failures to connect, send or parse surface as std::runtime_error
 * or as the exceptions of the standard number parsers.
 */
#include "tests/TolvanDaemon/http/HttpTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "TolvanDaemon/http/HeaderName.h"

namespace tolvan::testing {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// A receiveBuffer of 0 leaves the kernel's default size in place. The caller owns the returned
// descriptor.
int connectTcp(std::uint16_t port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    // Before the connect, so the window the server sees is small from the start.
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fail("connect");
    }
    // Without this, a small write could be held back until earlier data is acknowledged, which
    // would distort timings.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

// With repeated headers the first one received wins. The value is returned as a copy, so it may
// outlive the answer.
std::optional<std::string> HttpAnswer::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (headerNameEquals(key, name)) return value;
    return std::nullopt;
}

HttpTestClient HttpTestClient::tcp(std::uint16_t port) { return HttpTestClient(connectTcp(port), nullptr, nullptr); }

HttpTestClient HttpTestClient::slowTcp(std::uint16_t port, int receiveBuffer) {
    return HttpTestClient(connectTcp(port, receiveBuffer), nullptr, nullptr);
}

HttpTestClient HttpTestClient::unix(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fail("connect " + path.string());
    }
    return HttpTestClient(fd, nullptr, nullptr);
}

HttpTestClient HttpTestClient::tls(std::uint16_t port, const std::string& trustedCertificatePem) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    BIO* bio = BIO_new_mem_buf(trustedCertificatePem.data(), static_cast<int>(trustedCertificatePem.size()));
    X509* trusted = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!trusted) throw std::runtime_error("bad trusted certificate");
    // The store takes its own reference, which is why ours is released on the next line.
    X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), trusted);
    X509_free(trusted);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);

    // The client takes over the socket, context and session before the handshake, so its
    // destructor releases them if a later step throws.
    HttpTestClient client(connectTcp(port), ctx, SSL_new(ctx));
    // Must be set before SSL_connect: with peer verification on, a certificate that chains
    // correctly but does not name this address fails the handshake.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(client.ssl_), "127.0.0.1");
    SSL_set_fd(client.ssl_, client.fd_);
    if (SSL_connect(client.ssl_) != 1) {
        char text[256];
        ERR_error_string_n(ERR_get_error(), text, sizeof text);
        throw std::runtime_error(std::string("TLS handshake failed: ") + text);
    }
    return client;
}

// The source is left with -1 and null pointers, so its destructor releases nothing and the handles
// are freed once.
HttpTestClient::HttpTestClient(HttpTestClient&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      ctx_(std::exchange(other.ctx_, nullptr)),
      ssl_(std::exchange(other.ssl_, nullptr)),
      buffer_(std::move(other.buffer_)) {}

HttpTestClient::~HttpTestClient() {
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
    // SSL_set_fd does not hand the descriptor over to the session, so it is closed here for TLS as
    // well.
    if (fd_ >= 0) ::close(fd_);
}

// extraHeaders is inserted verbatim, so each header in it must end with its own CRLF. A POST with
// an empty body still announces "Content-Length: 0", while a GET without a body gets no length at
// all.
std::string HttpTestClient::requestText(std::string_view method, std::string_view target, std::string_view body,
                                        std::string_view extraHeaders) {
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    text += extraHeaders;
    if (!body.empty() || method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n";
    text += body;
    return text;
}

void HttpTestClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // Either call may take only part of the bytes, so the loop drops what was accepted and
        // goes on. MSG_NOSIGNAL makes writing to a closed connection return an error instead of
        // raising SIGPIPE, which would end the test process.
        const long n = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                            : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) fail("send");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

HttpAnswer HttpTestClient::request(std::string_view method, std::string_view target, std::string_view body,
                                   std::string_view extraHeaders) {
    send(requestText(method, target, body, extraHeaders));
    return readAnswer(method == "HEAD");
}

long HttpTestClient::receive(char* into, std::size_t size) {
    // SSL_read takes an int length, so larger requests are capped; callers must accept short reads
    // anyway.
    if (ssl_) return SSL_read(ssl_, into, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
    return ::recv(fd_, into, size, 0);
}

// Blocks until something arrives. A result of 0 stands for an orderly close and for a read error
// alike.
std::size_t HttpTestClient::readMore() {
    char chunk[65536];
    const long n = receive(chunk, sizeof chunk);
    if (n <= 0) return 0;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return static_cast<std::size_t>(n);
}

// Returns the line without its CRLF. Whatever was received after it stays in buffer_ for the next
// reader.
std::string HttpTestClient::readLine() {
    while (true) {
        const std::size_t end = buffer_.find("\r\n");
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            return line;
        }
        if (readMore() == 0) throw std::runtime_error("connection closed in the middle of a line");
    }
}

// Straight into the answer, as a client that knows the length reads it: the
// benchmarks that time the box through this client should not time the
// client's own copies.
std::string HttpTestClient::readExactly(std::size_t n) {
    // For n = 10 with 4 bytes buffered, those 4 are copied and the loop asks the socket for at
    // most 6, written from offset 4. It never reads past n, so the start of a following answer is
    // not swallowed.
    const std::size_t buffered = std::min(n, buffer_.size());
    std::string out(buffer_, 0, buffered);
    buffer_.erase(0, buffered);
    std::size_t filled = out.size();
    out.resize(n);
    while (filled < n) {
        const long got = receive(out.data() + filled, n - filled);
        if (got <= 0) throw std::runtime_error("connection closed in the middle of a body");
        filled += static_cast<std::size_t>(got);
    }
    return out;
}

HttpAnswer HttpTestClient::readHead() {
    HttpAnswer answer;
    const std::string status = readLine();
    // "HTTP/1.1 200 OK"
    if (status.size() < 12 || status.compare(0, 5, "HTTP/") != 0)
        throw std::runtime_error("bad status line: " + status);
    // In the example above the code is at offsets 9 to 11 and the reason starts at 13. A line that
    // ends after the code gives an empty reason.
    answer.status = std::stoi(status.substr(9, 3));
    answer.reason = status.size() > 13 ? status.substr(13) : "";
    while (true) {
        const std::string line = readLine();
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        answer.headers.emplace_back(line.substr(0, colon), value);
    }
    return answer;
}

// Returns nullopt at the final chunk, after reading past any trailer lines up to the blank one.
std::optional<std::string> HttpTestClient::readChunk() {
    const std::string sizeLine = readLine();
    // The size is hexadecimal, so "1a" means 26 bytes. Parsing stops at the first non-hex
    // character, which skips an extension after ";".
    const std::size_t size = std::stoul(sizeLine, nullptr, 16);
    if (size == 0) {
        while (!readLine().empty()) {}
        return std::nullopt;
    }
    std::string data = readExactly(size);
    if (!readLine().empty()) throw std::runtime_error("chunk without its line end");
    return data;
}

HttpAnswer HttpTestClient::readAnswer(bool toHead) {
    HttpAnswer answer = readHead();
    // These answers have no body even if a Content-Length is present, so waiting for one would
    // block.
    if (toHead || answer.status == 204 || answer.status == 304) return answer;
    // Chunked framing takes precedence over a Content-Length. With neither, the body runs until
    // the server closes the connection.
    if (const auto te = answer.header("Transfer-Encoding"); te && *te == "chunked") {
        while (auto chunk = readChunk()) answer.body += *chunk;
    } else if (const auto length = answer.header("Content-Length")) {
        answer.body = readExactly(std::stoul(*length));
    } else {
        while (readMore() != 0) {}
        answer.body = std::move(buffer_);
        buffer_.clear();
    }
    return answer;
}

bool HttpTestClient::waitReadable(std::chrono::milliseconds timeout) {
    // poll sees only the socket, so bytes already buffered here or decrypted inside the TLS
    // session must be checked first, or the wait could time out with data at hand.
    if (!buffer_.empty() || (ssl_ && SSL_pending(ssl_) > 0)) return true;
    pollfd one{fd_, POLLIN, 0};
    // A hang-up also counts as readable, so true may mean that the next read finds the end of the
    // stream. A negative timeout waits indefinitely.
    return ::poll(&one, 1, static_cast<int>(timeout.count())) > 0;
}

// Hands over only what is already buffered and does not touch the socket.
std::string HttpTestClient::readAvailable() { return std::exchange(buffer_, std::string()); }

// Blocks until the server sends or closes. Bytes that arrive instead of a close are kept in
// buffer_ and give false.
bool HttpTestClient::serverClosed() {
    if (!buffer_.empty()) return false;
    return readMore() == 0;
}

// Ends only the sending direction, so an answer can still be read afterwards.
void HttpTestClient::shutdownWrite() { ::shutdown(fd_, SHUT_WR); }

std::string errorMessage(const HttpAnswer& answer) {
    try {
        // A missing key yields a null value, whose conversion to a string throws, so a body of
        // another shape ends in the fallback text just like invalid JSON.
        return nlohmann::json::parse(answer.body)["error"]["message"].get<std::string>();
    } catch (...) {
        return "<no error body: " + answer.body + ">";
    }
}

}  // namespace tolvan::testing
