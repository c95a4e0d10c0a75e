#pragma once
// A small blocking HTTP/1.1 client for the server tests: plain TCP, TLS or a
// unix socket, raw bytes out, answers parsed just enough to check them.
// Reading chunk by chunk lets a test prove that a body streams.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace tolvan::testing {

struct HttpAnswer {
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
};

class HttpTestClient {
public:
    static HttpTestClient tcp(std::uint16_t port);
    // A reader with a small receive window (SO_RCVBUF): what it does not read
    // backs up into the server at once.
    static HttpTestClient slowTcp(std::uint16_t port, int receiveBuffer = 4096);
    static HttpTestClient unix(const std::filesystem::path& path);
    // Verifies the server's certificate against `trustedCertificatePem` and
    // the address 127.0.0.1.
    static HttpTestClient tls(std::uint16_t port, const std::string& trustedCertificatePem);

    HttpTestClient(HttpTestClient&& other) noexcept;
    HttpTestClient& operator=(HttpTestClient&&) = delete;
    ~HttpTestClient();

    // A request with Host and, when there is a body, Content-Length.
    static std::string requestText(std::string_view method, std::string_view target, std::string_view body = {},
                                   std::string_view extraHeaders = {});

    void send(std::string_view bytes);
    HttpAnswer request(std::string_view method, std::string_view target, std::string_view body = {},
                       std::string_view extraHeaders = {});

    // A whole answer: head, then a body framed by Content-Length or chunks.
    HttpAnswer readAnswer(bool toHead = false);
    HttpAnswer readHead();
    // The next chunk of a chunked body; none after the last chunk.
    std::optional<std::string> readChunk();
    std::string readExactly(std::size_t n);
    // True once something can be read (bytes or the end), within `timeout`.
    bool waitReadable(std::chrono::milliseconds timeout);
    // What has come and was not read yet.
    std::string readAvailable();
    // True when the server has closed the connection (after any bytes left).
    bool serverClosed();
    void shutdownWrite();

private:
    HttpTestClient(int fd, SSL_CTX* ctx, SSL* ssl) : fd_(fd), ctx_(ctx), ssl_(ssl) {}
    // At most `size` bytes into `into`; 0 or less at the end of the stream.
    long receive(char* into, std::size_t size);
    std::size_t readMore();  // 0 at end of stream
    std::string readLine();

    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string buffer_;
};

// The message of the box's error body, or the body itself when it is none.
std::string errorMessage(const HttpAnswer& answer);

}  // namespace tolvan::testing
