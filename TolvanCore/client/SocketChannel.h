#pragma once
// A connected stream socket, plain or TLS, that the HTTP transports write a
// request to and read an answer from. Every wait is bounded by the idle
// time-out; failures throw TransportError. One channel per exchange, used by
// one thread.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

struct ssl_ctx_st;  // OpenSSL's SSL_CTX
struct ssl_st;      // OpenSSL's SSL

namespace tolvan {

class SocketChannel {
public:
    // Takes ownership of a connected socket and makes it non-blocking.
    SocketChannel(int fd, std::chrono::milliseconds timeout);
    ~SocketChannel();
    SocketChannel(const SocketChannel&) = delete;
    SocketChannel& operator=(const SocketChannel&) = delete;

    // Runs the client side of a TLS handshake; the context decides how the
    // server's certificate is judged. `serverName` is sent as SNI when it is a
    // name, not an address. Throws TransportError when the handshake fails.
    void startTls(ssl_ctx_st* context, const std::string& serverName);

    void writeAll(std::string_view data);
    // Reads what is there (waiting for at least one byte); 0 at the end of the stream.
    std::size_t readSome(char* buffer, std::size_t size);

private:
    enum class Wait { Readable, Writable };
    void waitFor(Wait what);
    // Maps one OpenSSL call's result to a wait or a TransportError.
    void handleTlsResult(int result, std::string_view step);

    int fd_;
    std::chrono::milliseconds timeout_;
    ssl_st* ssl_ = nullptr;
};

// Waits until `fd` is ready for `events` (poll flags); false when `timeout`
// passed first. Retries interrupted waits with the time that remains.
bool waitForSocket(int fd, short events, std::chrono::milliseconds timeout);

}  // namespace tolvan
