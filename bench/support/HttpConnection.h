#pragma once
// One keep-alive HTTP/1.1 connection to a box on this machine, blocking,
// over TCP (plain or TLS) or a unix socket; answers framed by
// Content-Length, as the box frames every answer the benches ask for.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>

struct ssl_st;
struct ssl_ctx_st;

namespace tolvan::bench {

class HttpConnection {
public:
    // Throw std::runtime_error when the box cannot be reached.
    static HttpConnection tcp(std::uint16_t port);
    static HttpConnection tls(std::uint16_t port, ssl_ctx_st* context);
    static HttpConnection unix(const std::filesystem::path& path);

    HttpConnection(HttpConnection&& other) noexcept;
    HttpConnection& operator=(HttpConnection&&) = delete;
    ~HttpConnection();

    // The status and the body; status 0 when the connection failed. A body
    // given goes as JSON.
    std::pair<int, std::string> request(const std::string& method, const std::string& target,
                                        const std::string& headers, const std::string& body = {});
    // A GET whose body is read and dropped as it comes, for large answers:
    // the status and the body's length.
    std::pair<int, std::size_t> getDropping(const std::string& target, const std::string& headers);

private:
    explicit HttpConnection(int fd) : fd_(fd) {}
    bool send(const std::string& text);
    // The head's status and Content-Length, once the head is in.
    bool readHead(int& status, std::size_t& length);
    bool readMore();

    int fd_ = -1;
    ssl_st* ssl_ = nullptr;
    std::string buffer_;
};

}  // namespace tolvan::bench
